/*
 * Holds the column lists of the seventeen goods-received voucher tables and of the GRV log. Each
 * list is built once, on the first call, as a function-local static and is handed out by const
 * reference. VoucherTables keeps the tables in copy order, VoucherTable finds one of them by name
 * in that same vector, and GLogColumns gives the log's columns on their own. Each column pairs a
 * name with a qrec::CopyKind of Text, Float or Integer. A caller can therefore walk a list in
 * order and know the kind of every value it writes. The statics live until the program ends, so
 * callers may keep the references they are given.
 */
#include "stockdocs/GrvTables.h"

#include <stdexcept>
#include <string>

namespace GrvTables {

namespace {
constexpr auto T = qrec::CopyKind::Text;
constexpr auto F = qrec::CopyKind::Float;
constexpr auto I = qrec::CopyKind::Integer;
}  // namespace

// The vector is a function-local static, so C++ builds it once on the first call, even when
// threads race to make that call. Every later call returns the same object, and references into it
// stay valid for the life of the program. The order of the entries is the order the upload copies
// the tables, head first. Moving an entry therefore changes the order of the copy.
const std::vector<GrvTable>& VoucherTables() {
  // Every table starts with CO, Branch and Account, then TxTp and GRVNo. STKGRVHead, STKGRVDetl,
  // STKGRVDReb, STKGRVDAvgCosts and STKGRVDRetn also put SubAccount between Account and TxTp, so
  // the rows of one voucher share a key across all seventeen tables. Within a table the column
  // order is the statement order. A kind changed here changes how that value is written, for
  // example GRVNo or LineNo as Integer rather than Text.
  static const std::vector<GrvTable> tables = {
      {"STKGRVHead",
       {{"CO", T}, {"Branch", T}, {"Account", T}, {"SubAccount", T}, {"TxTp", T}, {"GRVNo", I},
        {"GRVDate", T}, {"DocNo", T}, {"DocDate", T}, {"DocType", T}, {"DocReference", T},
        {"DocTotalIncl", F}, {"DocTotalExcl", F}, {"DocTax", F}, {"GRVTotalExcl", F}, {"GRVTotalIncl", F},
        {"GRVTax", F}, {"GRVDiscount", F}, {"GRVTallyExcl", F}, {"GRVTallyIncl", F}, {"GRVReturnsExcl", F},
        {"GRVReturnsVAT", F}, {"GRVStatus", T}, {"InterCO", T}, {"CreditorPost", T}, {"TaxIndicator", T},
        {"CCYCode", T}, {"CCYRateDate", T}, {"CCYRate", F}, {"CCYDocTotal", F}, {"CCYDocTax", F},
        {"Tonnage", F}, {"TonnageRebExcl", F}, {"TonnageRebIncl", F}, {"Rate", F}, {"OrderNo", I},
        {"WH", T}, {"Driver", T}, {"TruckRegNo", T}, {"InvTotal", F}, {"InvTax", F}, {"SAPDocNo", T},
        {"PostDate", T}, {"DueDate", T}, {"InvDate", T}, {"AP", I}, {"DetailLines", I},
        {"FreeStockGRV", T}, {"InUse", T}, {"CreateDate", T}, {"CreateTime", T}, {"CreateUser", T},
        {"CreateMacID", T}, {"AuthUser", T}, {"AuthDate", T}, {"AuthTime", T}, {"AuthMacID", T},
        {"Version", T}}},
      {"STKGRVDetl",
       {{"CO", T}, {"Branch", T}, {"Account", T}, {"SubAccount", T}, {"TxTp", T}, {"GRVNo", I},
        {"GRVDate", T}, {"AP", I}, {"LineNo", I}, {"StockCode", T}, {"LinkCode", T}, {"Description1", T},
        {"Description2", T}, {"StockType", T}, {"Status", T}, {"WH", T}, {"RecvQty", F}, {"LinkQty", F},
        {"RecvFreeQty", F}, {"RecvFreeLinkQty", F}, {"RecvPrice", F}, {"RecvDiscount", F},
        {"RecvTotal", F}, {"RecvTax", F}, {"RecvNetUnit", F}, {"RecvNNet", F}, {"RecvWeight", F},
        {"RecvCases", I}, {"RecvTaxCode", T}, {"RecvTotalIncl", F}, {"RecvDocCharges", F},
        {"RecvDocDisc", F}, {"LinkCodeNetCost", F}, {"RecvCCYPrice", F}, {"RecvCCYDiscount", F},
        {"RecvCCYTotalExcl", F}, {"RecvCCYTax", F}, {"RecvCCYTotalIncl", F}, {"InvQty", F},
        {"InvLinkQty", F}, {"InvFreeQty", F}, {"InvFreeLinkQty", F}, {"InvPrice", F}, {"InvTotal", F},
        {"InvDiscount", F}, {"InvTax", F}, {"InvWeight", F}, {"InvCases", I}, {"InvCCYPrice", F},
        {"InvCCYDiscount", F}, {"InvCCYTotalExcl", F}, {"InvCCYTax", F}, {"InvCCYTotalIncl", F},
        {"OrderQty", F}, {"OrderFreeQty", F}, {"OrderPrice", F}, {"RebateCost", F}, {"RebateNCost", F},
        {"InputRTotal", T}, {"InputITotal", T}, {"PackSize", T}, {"SuppCode", T}, {"BarCode", T},
        {"TaxRate", F}, {"Units", F}, {"ScaleItem", T}, {"ScaleType", T}, {"SizeItem", T}, {"TileItem", T},
        {"TileBatchTrack", T}, {"SQMBox", F}, {"Cases", F}, {"ForeignCCY", T}, {"Rate", F},
        {"QtyDecimal", I}, {"CostDecimal", I}, {"BaseType", T}, {"BaseRef", T}, {"BaseLine", I},
        {"TaxIndicator", T}, {"ReturnLine", T}, {"SerialTrack", T}, {"VirtualCard", T}, {"DocCharges", F},
        {"DocDiscounts", F}, {"DocTallyExcl", F}, {"DocTallyIncl", F}, {"LineTallyExcl", F},
        {"LineTallyIncl", F}, {"TonnageRebCosted", F}, {"TonnageRebNonCosted", F}, {"ReturnReason", T},
        {"DTODate", T}, {"DTOTime", T}, {"DTOUser", T}, {"DTOMacID", T}}},
      {"STKGRVDClm",
       {{"CO", T}, {"Branch", T}, {"Account", T}, {"TxTp", T}, {"GRVNo", I}, {"LineNo", I},
        {"StockCode", T}, {"LinkCode", T}, {"Description1", T}, {"Description2", T}, {"SuppCode", T},
        {"BarCode", T}, {"ClaimCode", T}, {"ClaimDesc", T}, {"Quantity", F}, {"Price", F}, {"Price1", F},
        {"Price2", F}, {"NetPrice", F}, {"Discount", F}, {"Total", F}, {"TaxAmount", F}, {"TaxRate", F},
        {"GLAccNo", I}, {"GLSubAccNo", I}, {"VATCode", T}, {"Units", I}, {"LinkQty", F}, {"CCYCode", T},
        {"CCYRateDate", T}, {"CCYRate", F}, {"CCYPrice", F}, {"CCYPrice1", F}, {"CCYPrice2", F},
        {"CCYTotal", F}, {"CCYTotalExcl", F}, {"CCYTotalIncl", F}, {"CCYTotalVAT", F}}},
      {"STKGRVDReb",
       {{"CO", T}, {"Branch", T}, {"Account", T}, {"SubAccount", T}, {"TxTp", T}, {"GRVNo", I},
        {"LineNo", I}, {"StockCode", T}, {"LinkCode", T}, {"SequenceNo", I}, {"RebateNo", I},
        {"RebateCode", T}, {"Description", T}, {"RebatePerc", F}, {"RebateValue", F}, {"Rebate", F},
        {"Quantity", F}, {"RebateTotal", F}, {"RebateVAT", F}, {"ClaimMethod", T}, {"ClaimFreq", T},
        {"Costed", T}, {"CostedToRebate", T}, {"Settlement", T}, {"ProfitCalc", T}, {"DTODate", T},
        {"DTOTime", T}, {"DTOUser", T}, {"DTOMacID", T}, {"Units", I}, {"LinkQty", F}, {"BuyGroupAcc", T}}},
      {"STKGRVDSer",
       {{"CO", T}, {"Branch", T}, {"Account", T}, {"TxTp", T}, {"GRVNo", I}, {"LineNo", I},
        {"StockCode", T}, {"LinkCode", T}, {"SerialNo", T}, {"RecvDate", T}, {"Period", I},
        {"ExpireDate", T}, {"NoOfBox", I}}},
      {"STKGRVHChg",
       {{"CO", T}, {"Branch", T}, {"Account", T}, {"TxTp", T}, {"GRVNo", I}, {"ChgCode", T},
        {"ChgDesc", T}, {"ChgType", T}, {"ChgValue", F}, {"ChgTotal", F}, {"Costed", T}, {"GLAccNo", I},
        {"GLSubAccNo", I}, {"ChgIncl", F}, {"Supplier", T}, {"SubAccount", T}, {"ChgVAT", F},
        {"CCYCode", T}, {"CCYRateDate", T}, {"CCYRate", F}, {"CCYTotal", F}}},
      {"STKGRVHDisc",
       {{"CO", T}, {"Branch", T}, {"Account", T}, {"TxTp", T}, {"GRVNo", I}, {"SeqNo", I}, {"Code", T},
        {"Description", T}, {"DiscMethod", T}, {"DiscType", T}, {"DiscValue", F}, {"Discount", F},
        {"Costed", T}, {"GLAccNo", I}, {"GLSubAccNo", I}, {"DiscountVAT", F}, {"DiscountIncl", F},
        {"CCYCode", T}, {"CCYRateDate", T}, {"CCYRate", F}, {"CCYTotal", F}}},
      {"STKGRVHSupp",
       {{"CO", T}, {"Branch", T}, {"Account", T}, {"TxTp", T}, {"GRVNo", I}, {"Supplier", T}, {"Name", T},
        {"DocNo", T}, {"DocTotalIncl", F}, {"DocTotalExcl", F}, {"DocTax", F}, {"Transporter", T},
        {"ClaimReason", T}, {"ClaimTotal", F}, {"CCYCode", T}, {"CCYRateDate", T}, {"CCYRate", F},
        {"CCYDocTax", F}, {"CCYTotal", F}}},
      {"STKGRVDSizes",
       {{"CO", T}, {"Branch", T}, {"Account", T}, {"TxTp", T}, {"GRVNo", I}, {"LineNo", I},
        {"StockCode", T}, {"LinkCode", T}, {"Seq", I}, {"SizeCode", T}, {"Quantity", F}, {"CostExcl", F},
        {"CostIncl", F}, {"SellExcl", F}, {"SellIncl", F}}},
      {"STKGRVDTally",
       {{"CO", T}, {"Branch", T}, {"Account", T}, {"TxTp", T}, {"GRVNo", I}, {"LineNo", I},
        {"StockCode", T}, {"LinkCode", T}, {"ClaimCode", T}, {"Description", T}, {"ValueType", T},
        {"Value", F}, {"ClaimAmountExcl", F}, {"ClaimAmountIncl", F}, {"ClaimNo", I}}},
      {"STKGRVDBins",
       {{"CO", T}, {"Branch", T}, {"Account", T}, {"TxTp", T}, {"GRVNo", I}, {"LineNo", I},
        {"StockCode", T}, {"LinkCode", T}, {"WH", T}, {"BinLoc", T}, {"Quantity", F}}},
      {"STKGRVDAvgCosts",
       {{"CO", T}, {"Branch", T}, {"Account", T}, {"SubAccount", T}, {"TxTp", T}, {"GRVNo", I},
        {"StockCode", T}, {"LinkCode", T}, {"Description1", T}, {"Units", I}, {"CostDecimal", I},
        {"Onhand", F}, {"LastCostExcl", F}, {"LastCostIncl", F}, {"AvgCostExcl", F}, {"AvgCostIncl", F},
        {"BuyCostExcl", F}, {"BuyCostIncl", F}, {"RebateAvgExcl", F}, {"RebateLastExcl", F},
        {"RecvQty", F}, {"RecvFreeQty", F}, {"RecvUnitQty", F}, {"RecvUnitFreeQty", F},
        {"RecvCostExcl", F}, {"RecvRebAmnt", F}, {"RecvUnitCostEx", F}, {"RecvUnitRebAmnt", F},
        {"RecvTotalExcl", F}, {"CurrStkValue", F}, {"CurrRebValue", F}, {"NewOnhand", F}, {"NewValue", F},
        {"NewRebValue", F}, {"NewUnitAvgCost", F}, {"NewUnitRebAmnt", F}, {"CostedRebate", F},
        {"AvgCostAdjValue", F}}},
      {"STKGRVHInv",
       {{"CO", T}, {"Branch", T}, {"Account", T}, {"TxTp", T}, {"GRVNo", I}, {"DocNo", T}, {"DocGRV", I},
        {"DocDate", T}, {"DocTotal", F}, {"ReturnTotal", F}}},
      {"STKGRVHPOrd",
       {{"CO", T}, {"Branch", T}, {"Account", T}, {"TxTp", T}, {"GRVNo", I}, {"OrderNo", I},
        {"Imported", T}}},
      {"STKGRVDRetn",
       {{"CO", T}, {"Branch", T}, {"Account", T}, {"SubAccount", T}, {"TxTp", T}, {"GRVNo", I},
        {"GrvDate", T}, {"StockCode", T}, {"LinkCode", T}, {"Description1", T}, {"Description2", T},
        {"Wh", T}, {"Qty", F}, {"LinkQty", F}, {"PriceExcl", F}, {"PriceIncl", F}, {"TotalVAT", F},
        {"TotalExcl", F}, {"TotalIncl", F}, {"Units", F}, {"RebAmnt", F}, {"DocCharges", F},
        {"DocDiscounts", F}, {"TaxRate", F}, {"TaxCode", T}}},
      {"STKGRVDPrice",
       {{"CO", T}, {"Branch", T}, {"Account", T}, {"TxTp", T}, {"GRVNo", I}, {"LineNo", I},
        {"StockCode", T}, {"LinkCode", T}, {"PriceCode", T}, {"Description", T}, {"Excl", F}, {"Incl", F},
        {"MUP", F}, {"GP", F}, {"OldExcl", F}, {"OldIncl", F}, {"OldMUP", F}, {"OldGP", F},
        {"FreeItem", T}}},
      {"STKGRVDScan",
       {{"CO", T}, {"Branch", T}, {"Account", T}, {"TxTp", T}, {"GRVNo", I}, {"LineNo", I},
        {"StockCode", T}, {"LinkCode", T}, {"Description1", T}, {"Units", I}, {"PackSize", T},
        {"ScanCode", T}, {"ScanQty", F}, {"OrdQty", F}, {"InvQty", F}, {"RecvQty", F}, {"Status", T},
        {"RetnClaim", T}, {"Notes", T}, {"DTODate", T}, {"DTOTime", T}, {"DTOUser", T}, {"DTOMacID", T}}},
  };
  // The same vector is what VoucherTable searches, so a name added here becomes findable there
  // with no other change.
  return tables;
}

// Compares each table name exactly, case included, in copy order, and returns the first match.
// With seventeen entries a linear scan is cheap. A name that is not in the list, such as
// "STKGRVhead" with a lower-case h, falls through to the throw.
const GrvTable& VoucherTable(std::string_view name) {
  for (const auto& t : VoucherTables())
    if (t.name == name) return t;
  // The message carries the name that was asked for, so the error shows which table was wanted.
  // The std::string conversion is needed because a string_view cannot be added to a string
  // literal.
  throw std::out_of_range("No voucher table " + std::string(name));
}

// Like VoucherTables, this list is a static built once and returned by reference. It holds the six
// key columns, then GRVDate and DocType, then six groups of four (date, time, user, machine id),
// then GRVType and Transporter: 6 + 2 + 24 + 2 = 34 columns. GRVNo is the only Integer; every
// stamp copies as text.
const qrec::CopyColumns& GLogColumns() {
  // The key, then the six stamp groups: received, printed, reconciled,
  // authorised, posted, scanned.
  static const qrec::CopyColumns cols = {
      {"CO", T}, {"Branch", T}, {"Account", T}, {"SubAccount", T}, {"TxTp", T}, {"GRVNo", I},
      {"GRVDate", T}, {"DocType", T}, {"RecvDate", T}, {"RecvTime", T}, {"RecvUser", T},
      {"RecvMacID", T}, {"PrintDate", T}, {"PrintTime", T}, {"PrintUser", T}, {"PrintMacID", T},
      {"ReconDate", T}, {"ReconTime", T}, {"ReconUser", T}, {"ReconMacID", T}, {"AuthDate", T},
      {"AuthTime", T}, {"AuthUser", T}, {"AuthMacID", T}, {"PostDate", T}, {"PostTime", T},
      {"PostUser", T}, {"PostMacID", T}, {"ScanDate", T}, {"ScanTime", T}, {"ScanUser", T},
      {"ScanMacID", T}, {"GRVType", T}, {"Transporter", T}};
  // The position of each entry is its position in the log's INSERT, so reordering this list
  // reorders that statement.
  return cols;
}

}  // namespace GrvTables
