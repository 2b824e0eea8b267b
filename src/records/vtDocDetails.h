/*
 * Declares the document line record. Its column list is an X-macro expanded twice: here by
 * QREC_PROPERTIES into TDocDetails properties, and in the source by QREC_DEFINE_COLUMNS into
 * column definitions. Adding or moving one C(...) line therefore changes the properties and the
 * insert together. TDocDetails passes itself to DocRecord as the template argument. The expected
 * sequence is Prepare, then setting the properties, then GenerateSQL. Prepare assigns DocTable
 * "DOC" and DispatchItem "N", so a value given to either of those before Prepare is overwritten.
 */
#pragma once
// One document line: the item, quantities, prices, discounts, tax, costs,
// dispatch and pick quantities, split-pack data, foreign-currency amounts and
// import references.
#include <string>

#include "records/DocTables.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// clang-format off
#define QREC_TDOCDETAILS_COLUMNS(C)                           \
  C("CO",               CO,               Text,    10,  AsIs) \
  C("Branch",           Branch,           Text,    10,  AsIs) \
  C("TxTp",             TxTp,             Text,    6,   AsIs) \
  C("TillNo",           TillNo,           Text,    5,   AsIs) \
  C("DocNo",            DocNo,            Text,    15,  AsIs) \
  C("Account",          Account,          Text,    20,  AsIs) \
  C("TranDate",         TranDate,         Text,    10,  AsIs) \
  C("LineNo",           LineNo,           Integer, 0,   AsIs) \
  C("StockCode",        StockCode,        Text,    25,  AsIs) \
  C("LinkCode",         LinkCode,         Text,    25,  AsIs) \
  C("Description1",     Description1,     Text,    50,  AsIs) \
  C("Description2",     Description2,     Text,    50,  AsIs) \
  C("Quantity",         Quantity,         Float,   0,   AsIs) \
  C("Price",            Price,            Float,   0,   AsIs) \
  C("PriceExcl",        PriceExcl,        Float,   0,   AsIs) \
  C("PriceIncl",        PriceIncl,        Float,   0,   AsIs) \
  C("DiscountType",     DiscountType,     Text,    1,   AsIs) \
  C("DiscountValue",    DiscountValue,    Float,   0,   AsIs) \
  C("LineDiscount",     LineDiscount,     Float,   0,   AsIs) \
  C("LineVAT",          LineVAT,          Float,   0,   AsIs) \
  C("LineTotal",        LineTotal,        Float,   0,   AsIs) \
  C("LineTotalExcl",    LineTotalExcl,    Float,   0,   AsIs) \
  C("LineTotalIncl",    LineTotalIncl,    Float,   0,   AsIs) \
  C("LinkQty",          LinkQty,          Float,   0,   AsIs) \
  C("VATCode",          VATCode,          Text,    2,   AsIs) \
  C("VATRate",          VATRate,          Float,   0,   AsIs) \
  C("VATIndicator",     VATIndicator,     Text,    1,   AsIs) \
  C("CostExcl",         CostExcl,         Float,   0,   AsIs) \
  C("CostIncl",         CostIncl,         Float,   0,   AsIs) \
  C("TotalCostExcl",    TotalCostExcl,    Float,   0,   AsIs) \
  C("TotalCostIncl",    TotalCostIncl,    Float,   0,   AsIs) \
  C("Profit",           Profit,           Float,   0,   AsIs) \
  C("Wh",               Wh,               Text,    5,   AsIs) \
  C("SalesRep",         SalesRep,         Text,    10,  AsIs) \
  C("Dept",             Dept,             Text,    10,  AsIs) \
  C("SubDept",          SubDept,          Text,    10,  AsIs) \
  C("Units",            Units,            Integer, 0,   AsIs) \
  C("Weight",           Weight,           Float,   0,   AsIs) \
  C("StockType",        StockType,        Text,    1,   AsIs) \
  C("AP",               AP,               Integer, 0,   AsIs) \
  C("Text1",            Text1,            Text,    40,  AsIs) \
  C("Text2",            Text2,            Text,    40,  AsIs) \
  C("PriceCode",        PriceCode,        Text,    5,   AsIs) \
  C("Promotion",        Promotion,        Text,    1,   AsIs) \
  C("PromotionType",    PromotionType,    Text,    1,   AsIs) \
  C("PromotionCode",    PromotionCode,    Text,    5,   AsIs) \
  C("AuthoriseCode",    AuthoriseCode,    Text,    10,  AsIs) \
  C("PackSize",         PackSize,         Text,    10,  AsIs) \
  C("SerialTrack",      SerialTrack,      Text,    1,   AsIs) \
  C("SerialCount",      SerialCount,      Integer, 0,   AsIs) \
  C("OldPrice",         OldPrice,         Float,   0,   AsIs) \
  C("SqmBox",           SqmBox,           Float,   0,   AsIs) \
  C("TileSize",         TileSize,         Text,    20,  AsIs) \
  C("TileGrade",        TileGrade,        Text,    20,  AsIs) \
  C("NoOfBox",          NoOfBox,          Integer, 0,   AsIs) \
  C("Cases",            Cases,            Float,   0,   AsIs) \
  C("Palettes",         Palettes,         Float,   0,   AsIs) \
  C("DispatchQty",      DispatchQty,      Float,   0,   AsIs) \
  C("DispatchReturns",  DispatchReturns,  Float,   0,   AsIs) \
  C("DispatchBalance",  DispatchBalance,  Float,   0,   AsIs) \
  C("Status",           Status,           Text,    1,   AsIs) \
  C("BaseType",         BaseType,         Text,    6,   AsIs) \
  C("BaseRef",          BaseRef,          Text,    20,  AsIs) \
  C("BaseLine",         BaseLine,         Integer, 0,   AsIs) \
  C("RebAmnt",          RebAmnt,          Float,   0,   AsIs) \
  C("FreeLineInd",      FreeLineInd,      Text,    1,   AsIs) \
  C("CreditNoteReason", CreditNoteReason, Text,    50,  AsIs) \
  C("BarCode",          BarCode,          Text,    25,  AsIs) \
  C("EODDate",          EODDate,          Text,    10,  AsIs) \
  C("Supervisor",       Supervisor,       Text,    10,  AsIs) \
  C("SapDocNo",         SapDocNo,         Text,    20,  AsIs) \
  C("QtyInvoice",       QtyInvoice,       Float,   0,   AsIs) \
  C("QtyReturned",      QtyReturned,      Float,   0,   AsIs) \
  C("QtyBalance",       QtyBalance,       Float,   0,   AsIs) \
  C("BaseDocAmnt",      BaseDocAmnt,      Float,   0,   AsIs) \
  C("BaseDocBal",       BaseDocBal,       Float,   0,   AsIs) \
  C("BasePayamnt",      BasePayamnt,      Float,   0,   AsIs) \
  C("BasePayDisc",      BasePayDisc,      Float,   0,   AsIs) \
  C("Dimensions",       Dimensions,       Float,   0,   AsIs) \
  C("DrCr",             DrCr,             Text,    1,   AsIs) \
  C("TotalDiscount",    TotalDiscount,    Float,   0,   AsIs) \
  C("FinalTotal",       FinalTotal,       Float,   0,   AsIs) \
  C("ManProfit",        ManProfit,        Float,   0,   AsIs) \
  C("ManDiscount",      ManDiscount,      Float,   0,   AsIs) \
  C("ManVAT",           ManVAT,           Float,   0,   AsIs) \
  C("ManTotal",         ManTotal,         Float,   0,   AsIs) \
  C("Onhand",           Onhand,           Float,   0,   AsIs) \
  C("AvgWeekSale",      AvgWeekSale,      Float,   0,   AsIs) \
  C("AvgCostExcl",      AvgCostExcl,      Float,   0,   AsIs) \
  C("AvgCostIncl",      AvgCostIncl,      Float,   0,   AsIs) \
  C("Supervisor2",      Supervisor2,      Text,    10,  AsIs) \
  C("RebAvgAmnt",       RebAvgAmnt,       Float,   0,   AsIs) \
  C("Variant",          Variant,          Text,    10,  AsIs) \
  C("SourceBranch",     SourceBranch,     Text,    10,  AsIs) \
  C("BasePrice",        BasePrice,        Float,   0,   AsIs) \
  C("BasePriceCode",    BasePriceCode,    Text,    5,   AsIs) \
  C("PriceChange",      PriceChange,      Text,    1,   AsIs) \
  C("SaleGroup",        SaleGroup,        Text,    1,   AsIs) \
  C("ManQty",           ManQty,           Float,   0,   AsIs) \
  C("ManPrice",         ManPrice,         Float,   0,   AsIs) \
  C("DispatchBranch",   DispatchBranch,   Text,    10,  AsIs) \
  C("DispatchBox",      DispatchBox,      Integer, 0,   AsIs) \
  C("SplitCode",        SplitCode,        Integer, 0,   AsIs) \
  C("SplitQty",         SplitQty,         Integer, 0,   AsIs) \
  C("SplitUnits",       SplitUnits,       Integer, 0,   AsIs) \
  C("SplitPriceExcl",   SplitPriceExcl,   Float,   0,   AsIs) \
  C("SplitPriceIncl",   SplitPriceIncl,   Float,   0,   AsIs) \
  C("LoyaltyPnts",      LoyaltyPnts,      Integer, 0,   AsIs) \
  C("PickQty",          PickQty,          Float,   0,   AsIs) \
  C("PickBox",          PickBox,          Integer, 0,   AsIs) \
  C("SizeItem",         SizeItem,         Text,    1,   AsIs) \
  C("SizeCode",         SizeCode,         Text,    20,  AsIs) \
  C("FabricItem",       FabricItem,       Text,    1,   AsIs) \
  C("DelMthd",          DelMthd,          Text,    10,  AsIs) \
  C("CCYCode",          CCYCode,          Text,    5,   AsIs) \
  C("CCYRateDate",      CCYRateDate,      Text,    10,  AsIs) \
  C("CCYRate",          CCYRate,          Float,   0,   AsIs) \
  C("CCYPriceExcl",     CCYPriceExcl,     Float,   0,   AsIs) \
  C("CCYPriceIncl",     CCYPriceIncl,     Float,   0,   AsIs) \
  C("CCYTotalExcl",     CCYTotalExcl,     Float,   0,   AsIs) \
  C("CCYTotalIncl",     CCYTotalIncl,     Float,   0,   AsIs) \
  C("CCYTax",           CCYTax,           Float,   0,   AsIs) \
  C("Text3",            Text3,            Text,    100, AsIs) \
  C("Text4",            Text4,            Text,    100, AsIs) \
  C("ImportTxTp",       ImportTxTp,       Text,    6,   AsIs) \
  C("ImportDocNo",      ImportDocNo,      Text,    20,  AsIs) \
  C("ImportRecID",      ImportRecID,      Integer, 0,   AsIs) \
  C("DispatchID",       DispatchID,       Integer, 0,   AsIs) \
  C("BrenuDiscExcl",    BrenuDiscExcl,    Float,   0,   AsIs) \
  C("BrenuDiscIncl",    BrenuDiscIncl,    Float,   0,   AsIs) \
  C("LineNotes",        LineNotes,        Text,    0,   AsIs) \
  C("DispatchItem",     DispatchItem,     Text,    1,   AsIs) \
  C("PORequest",        PORequest,        Text,    1,   AsIs) \
  C("POReqNo",          POReqNo,          Integer, 0,   AsIs) \
  C("POReqQty",         POReqQty,         Float,   0,   AsIs)
// clang-format on

class TDocDetails : public DocRecord<TDocDetails> {
 public:
  // Every Integer and Float entry here has cut 0, and every Text entry has a cut except LineNotes,
  // which has 0; examples are TillNo 5, Description1 50 and Text3 100. Every value is written
  // AsIs. Column names match their properties exactly, but this list spells "SapDocNo" where the
  // header list writes "SAPDocNo", so a name shared across tables does not always share its case.
  // DocNo is cut at 15 here, against 20 for ImportDocNo.
  QREC_PROPERTIES(TDocDetails, QREC_TDOCDETAILS_COLUMNS)

  void Prepare();
  // The checks use Order::FirstFailure, where the payment and ledger lines use LastFailure. The
  // only fields handed to CheckDocumentKey are DocTable, CO, Branch, TxTp, DocNo and Account, with
  // "[vtDocDetails]-" as the prefix. InsertForDocTable then gets five codes, DOC, ORD, TMP, PRK
  // and PLB, mapped to DOCDetails, ORDDetails, TempDetails, POSParkDetails and POSLBDetail; the
  // payment line supplies only DOC and TMP. The returned text is the whole result, so discarding
  // it is flagged.
  [[nodiscard]] std::string GenerateSQL();
};

}  // namespace qrec
