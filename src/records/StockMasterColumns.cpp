/*
 * Builds the column lists used to copy item master and price rows as statement text, each a vector
 * of CopyColumn pairing a name with whether it copies as text, float or integer. The name tables
 * are plain constexpr arrays. Describe walks a table in order and classifies each name by looking
 * it up in the float list first, then the integer list, and otherwise treats it as text. Each
 * public function builds its list once into a function-local static on the first call and returns
 * a reference to it, so every caller shares one list for the life of the program. The update list
 * is filtered from the full master list, so it follows that list's order and kinds.
 */
#include "records/StockMasterColumns.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace qrec {

namespace {


// clang-format off
constexpr std::string_view kStkMaster[] = {
    "CO", "Branch", "StockType", "StockCode", "LinkCode", "Description1", "Description2", "VATCode", "DeptCode",
    "SubDept", "Category1", "Category2", "Category3", "Category4", "Supplier", "SuppCode", "BarCode", "Variant",
    "Units", "Singles", "PackCase", "CasePall", "Weight", "Binlocation", "ItemLength", "ItemBreadth",
    "ItemHeight", "SerialTrack", "LinkedSerial", "KitFunction", "NegativeQty", "PurchaseItem", "SaleItem",
    "InventoryItem", "PrintLabel", "MiscGP", "QtyDecimal", "CostDecimal", "SellDecimal", "SqmBox", "TileSize",
    "TileGrade", "SCTemplate", "LengthColor", "LengthSize", "Descriptions", "Food", "KVI", "DivertCode",
    "ScaleType", "Status", "WTCaseStart", "WTCaseLength", "WTCaseFactor", "LastCostExcl", "LastCostIncl",
    "AvgCostExcl", "AvgCostIncl", "BuyCostExcl", "BuyCostIncl", "RebateAvgExcl", "RebateLastExcl", "CostCode",
    "Property01", "Property02", "Property03", "Property04", "Property05", "Property06", "Property07",
    "Property08", "Property09", "Property10", "PromFDate", "PromTDate", "PromFTime", "PromTTime", "PromMaxQty",
    "PromQtySold", "PromMCust", "PromPerm", "SugSell", "MinQty", "MaxQty", "ReOrderType", "DTODate", "DTOTime",
    "DTOUser", "DTOMacID", "CreateDate", "CreateTime", "CreateUser", "CreateMacID", "CustomsGroup",
    "CustomsRate", "DefaultWH", "ForeignBuyCost", "ForeignCCY", "Manufacturer", "LastCountedDate",
    "LastSaleDate", "LeadTimeDays", "GLSalesAcc", "GLExpenseAcc", "PackSize", "PurCardPrty", "AverageSTK",
    "CostPlusExcl", "CostPlusIncl", "DCItem", "TDSS", "SeasonCode", "ChangeSelling", "PurCardRule", "KitPrint",
    "KitBuildPer", "ItemID", "Frequency", "StockTakeDate", "OrdCase", "Express", "IgnorePallet", "Template",
    "SellBelowCost", "ExclGRVDisc", "Version", "ExpressItem", "ScaleItem", "BCAdjFactor", "BCAdjFrom",
    "BCAdjTo", "BCPriceIncr", "BaseCostExcl", "BaseCostIncl", "BCAdjFactorPerc", "BCAdjFactorVal",
    "Description3", "OutSesnOrd", "DefaultGP", "AllowReturns", "VirtualCard", "KitCostDesc1", "KitCostDesc2",
    "KitCostDesc3", "KitCost1", "KitCost2", "KitCost3", "KitWastePerc", "BinlocMax", "BinlocRate",
    "ReportingItem", "SaleGroup", "LastRecvSupp", "AvgSalesQty", "ScalePrice", "KitWeightTol", "GLPostGroup",
    "OnlineRange", "FabricItem", "TileItem", "WeightedItem", "BestBeforeCode", "PalletItem", "SplitCodeItem",
    "TareWeight", "LoyaltyPnts", "KitCostFactor", "SellByDays", "UNIPin", "DispatchItem", "DispatchWH",
    "ShelfLifeDays", "ListCostExcl", "ListCostIncl", "CustomVATRate", "Notes", "TileBatchTrack", "SizeItem",
    "OEMNumber", "OnlineURL", "WooID", "AutoPurOrder", "BOMItem", "BeverageItem", "AlcoholVolume", "BrandID",
    "CasingTemplate", "ContainerID", "CountryOfOrigin", "DefaultLanguage", "BriefDescription", "IsEnabled",
    "IsHidden", "IsAlcoholic", "IsNarcotic", "FriendlyName", "PackageID", "PalletQuantity", "SubBrandID",
    "VariableWeight", "IsVariant", "IntegrationFlags", "MiscCostInput", "MiscReserved", "FabricGramsSQM",
    "FabricWidth", "FabricGramsMeter", "FabricCoreWeight"};

// Names that copy as floats. A name takes effect only if it also appears in kStkMaster, since
// Describe classifies names taken from the main table alone.
constexpr std::string_view kStkMasterFloats[] = {
    "Weight", "ItemLength", "ItemBreadth", "ItemHeight", "MiscGP", "SqmBox", "LastCostExcl", "LastCostIncl",
    "AvgCostExcl", "AvgCostIncl", "BuyCostExcl", "BuyCostIncl", "RebateAvgExcl", "RebateLastExcl", "PromMaxQty",
    "PromQtySold", "PromMCust", "SugSell", "MinQty", "MaxQty", "CustomsRate", "ForeignBuyCost", "CostPlusExcl",
    "CostPlusIncl", "BCAdjFactor", "BaseCostExcl", "BaseCostIncl", "BCAdjFactorPerc", "BCAdjFactorVal",
    "DefaultGP", "KitCost1", "KitCost2", "KitCost3", "KitWastePerc", "BinlocMax", "BinlocRate", "AvgSalesQty",
    "KitWeightTol", "TareWeight", "KitCostFactor", "ListCostExcl", "ListCostIncl", "CustomVATRate",
    "AlcoholVolume", "FabricGramsSQM", "FabricWidth", "FabricGramsMeter", "FabricCoreWeight"};

// Names that copy as integers. Describe checks the float list before this one, so a name in both
// lists would copy as a float.
constexpr std::string_view kStkMasterIntegers[] = {
    "Units", "Singles", "PackCase", "CasePall", "QtyDecimal", "CostDecimal", "SellDecimal", "LengthColor",
    "LengthSize", "WTCaseStart", "WTCaseLength", "WTCaseFactor", "LeadTimeDays", "PurCardPrty", "AverageSTK",
    "KitBuildPer", "ItemID", "LoyaltyPnts", "SellByDays", "ShelfLifeDays", "WooID", "PalletQuantity"};

// Price columns. Describe gets no integer list for them, so every name not in kStkPriceFloats
// copies as text, including the dates, times and Version.
constexpr std::string_view kStkPrice[] = {
    "CO", "Branch", "StockCode", "LinkCode", "PriceCode", "Description", "FromDate", "ToDate", "Excl", "Incl",
    "MUP", "GP", "DiscP", "DiscV", "MaxDiscP", "MaxDiscV", "MinGP", "PriceRule", "Rounding", "DefaultMUP",
    "DefaultGP", "DTODate", "DTOTime", "DTOUser", "DTOMacID", "Version", "CCYExcl", "CCYIncl", "CCYCode",
    "CCYRateDate", "CCYRate"};

constexpr std::string_view kStkPriceFloats[] = {
    "Excl", "Incl", "MUP", "GP", "DiscP", "DiscV", "MaxDiscP", "MaxDiscV", "MinGP", "DefaultMUP", "DefaultGP",
    "CCYExcl", "CCYIncl", "CCYRate"};

// What a refresh keeps of the branch's own row.
constexpr std::string_view kNotUpdated[] = {"CO", "Branch", "StockType", "StockCode", "LinkCode"};
// clang-format on

bool Holds(std::span<const std::string_view> list, std::string_view name) {
  // Exact, case-sensitive comparison by linear search, so "weight" does not match "Weight".
  return std::find(list.begin(), list.end(), name) != list.end();
}

CopyColumns Describe(std::span<const std::string_view> names, std::span<const std::string_view> floats,
                     std::span<const std::string_view> integers = {}) {
  CopyColumns out;
  // The output keeps the order of `names`: for example "Weight" becomes Float, "Units" Integer and
  // "Description1" Text. Each name costs a scan of both lists, but the statics below make this run
  // only once per list.
  for (const auto name : names)
    out.push_back({name, Holds(floats, name)     ? CopyKind::Float
                         : Holds(integers, name) ? CopyKind::Integer
                                                 : CopyKind::Text});
  return out;
}

}  // namespace

const CopyColumns& STKMasterColumns() {
  // Initialised on the first call only; the language makes this initialisation thread-safe, and
  // later calls return the same vector.
  static const CopyColumns columns = Describe(kStkMaster, kStkMasterFloats, kStkMasterIntegers);
  return columns;
}

const CopyColumns& STKMasterCostColumns() {
  constexpr auto F = CopyKind::Float;
  // Written out by hand rather than taken from kStkMaster, so the UPDATE writes the costs in
  // exactly this order. The kinds here do not depend on the float table.
  static const CopyColumns columns = {
      {"LastCostExcl", F}, {"LastCostIncl", F}, {"AvgCostExcl", F},   {"AvgCostIncl", F},   {"BuyCostExcl", F},
      {"BuyCostIncl", F},  {"ListCostExcl", F}, {"ListCostIncl", F},  {"RebateAvgExcl", F}, {"RebateLastExcl", F},
      {"AvgSalesQty", F},  {"MinQty", F},       {"MaxQty", F}};
  return columns;
}

const CopyColumns& STKMasterUpdateColumns() {
  // Filters the full list through kNotUpdated, so the identifying columns such as StockCode keep
  // the branch's own values. Every other column keeps its position and kind from STKMasterColumns.
  static const CopyColumns columns = [] {
    CopyColumns out;
    for (const auto& c : STKMasterColumns())
      if (!Holds(kNotUpdated, c.name)) out.push_back(c);
    return out;
  }();
  return columns;
}

const CopyColumns& STKPriceColumns() {
  static const CopyColumns columns = Describe(kStkPrice, kStkPriceFloats);
  return columns;
}

}  // namespace qrec
