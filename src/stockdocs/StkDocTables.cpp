/*
 * Defines the INSERT column lists of the stock-document and transfer-request tables, plus two
 * helpers. Each list is a static built on the first call and returned by const reference. Without
 * filters a list by name while keeping its order, so a caller can copy a table without some of its
 * columns. AdjustmentLineTxan builds SQL text: the condition that ties an STKTxan row to a line of
 * one adjustment. It uses the day to tell an adjustment's movements from a stock-take batch's.
 */
#include "stockdocs/StkDocTables.h"

#include <algorithm>

#include "platform/Formats.h"

namespace StkDocTables {

using qrec::CopyColumns;
constexpr auto Text = qrec::CopyKind::Text;
constexpr auto Float = qrec::CopyKind::Float;
constexpr auto Integer = qrec::CopyKind::Integer;

// clang-format off
const CopyColumns& STKDocHdrColumns() {
  // The header list has 39 columns. DocNo, AP, DetailLines, SourceIBT and IBTReqNo copy as
  // integers. TotalExcl, TotalIncl, DocVAT and IBTRebate copy as floats. Everything else copies as
  // text.
  static const CopyColumns columns = {
      {"CO", Text}, {"Branch", Text}, {"TxTp", Text}, {"DocNo", Integer}, {"TranDate", Text}, {"Reference", Text},
      {"Details", Text}, {"TotalExcl", Float}, {"TotalIncl", Float}, {"DocVAT", Float}, {"FromBranch", Text},
      {"ToBranch", Text}, {"FromWH", Text}, {"ToWH", Text}, {"PrintPrice", Text}, {"PriceCat", Text},
      {"Status", Text}, {"SAPDocNo", Text}, {"CreateUser", Text}, {"CreateDate", Text}, {"CreateTime", Text},
      {"CreateMacID", Text}, {"AuthUser", Text}, {"AuthDate", Text}, {"Authtime", Text}, {"AuthMacID", Text},
      {"AdjReason", Text}, {"StockTake", Text}, {"BaseTxTp", Text}, {"BaseDoc", Text}, {"BaseRef", Text},
      {"Notes", Text}, {"AP", Integer}, {"DetailLines", Integer}, {"IBTRebate", Float}, {"Version", Text},
      {"IBTType", Text}, {"SourceIBT", Integer}, {"IBTReqNo", Integer}};
  return columns;
}

const CopyColumns& STKDocDetColumns() {
  static const CopyColumns columns = {
      {"CO", Text}, {"Branch", Text}, {"TxTp", Text}, {"DocNo", Integer}, {"LineNo", Integer}, {"StockCode", Text},
      {"LinkCode", Text}, {"StockType", Text}, {"Description1", Text}, {"Description2", Text}, {"Quantity", Float},
      {"Price", Float}, {"TotalExcl", Float}, {"TotalIncl", Float}, {"TotalVAT", Float}, {"VATCode", Text},
      {"VATRate", Float}, {"CaptureQty", Float}, {"CaptureType", Text}, {"AdjustType", Text}, {"SuppCode", Text},
      {"BarCode", Text}, {"SizeItem", Text}, {"TileItem", Text}, {"TileBatchTrack", Text}, {"LastCostExcl", Float},
      {"LastCostIncl", Float}, {"AvgCostExcl", Float}, {"AvgCostIncl", Float}, {"SellIncl", Float},
      {"SellExcl", Float}, {"Onhand", Float}, {"RebAmnt", Float}, {"SqmBox", Float}, {"Cases", Float},
      {"DTODate", Text}, {"DTOTime", Text}, {"DTOUser", Text}, {"DTOMacID", Text}, {"TranDate", Text},
      {"LinkQty", Float}, {"AP", Integer}, {"LineIBTRebate", Float}, {"RebAvgAmnt", Float}, {"Units", Integer},
      {"Onhand2", Float}, {"VirtualCard", Text}, {"Status", Text}, {"RecvQty", Float}, {"IBTType", Text},
      {"NoOfBox", Integer}, {"SerialTrack", Text}};
  return columns;
}

const CopyColumns& STKDocSizesColumns() {
  static const CopyColumns columns = {
      {"CO", Text}, {"Branch", Text}, {"Account", Text}, {"TxTp", Text}, {"DocNo", Integer}, {"LineNo", Integer},
      {"StockCode", Text}, {"LinkCode", Text}, {"Seq", Integer}, {"SizeCode", Text}, {"Quantity", Float},
      {"OldQty", Float}, {"CostExcl", Float}, {"CostIncl", Float}, {"SellExcl", Float}, {"SellIncl", Float}};
  return columns;
}

const CopyColumns& STKDocSerialsColumns() {
  static const CopyColumns columns = {
      {"CO", Text}, {"Branch", Text}, {"TxTp", Text}, {"DocNo", Integer}, {"LineNo", Integer}, {"StockCode", Text},
      {"LinkCode", Text}, {"SerialNo", Text}, {"LinkedSerial", Text}, {"NoOfBox", Integer}};
  return columns;
}

const CopyColumns& STKDocBinsColumns() {
  static const CopyColumns columns = {
      {"CO", Text}, {"Branch", Text}, {"Account", Text}, {"TxTp", Text}, {"DocNo", Integer}, {"LineNo", Integer},
      {"StockCode", Text}, {"LinkCode", Text}, {"WH", Text}, {"BinLoc", Text}, {"Quantity", Float}};
  return columns;
}
// The request tables are keyed on IBRReqNo rather than DocNo. StkRequestRule uses that same column
// name when it reads the lines and writes the header.
const CopyColumns& STKIBTReqHdrColumns() {
  static const CopyColumns columns = {
      {"CO", Text}, {"Branch", Text}, {"TxTp", Text}, {"IBRReqNo", Integer}, {"TranDate", Text}, {"ToBranch", Text},
      {"Status", Text}, {"DTODate", Text}, {"DTOTime", Text}, {"DTOUser", Text}, {"DTOMacID", Text},
      {"Reference", Text}, {"ToWH", Text}, {"FromBranch", Text}, {"FromWH", Text}};
  return columns;
}

const CopyColumns& STKIBTReqDetlColumns() {
  static const CopyColumns columns = {
      {"CO", Text}, {"Branch", Text}, {"TxTp", Text}, {"IBRReqNo", Integer}, {"StockCode", Text}, {"LinkCode", Text},
      {"Description1", Text}, {"Description2", Text}, {"Quantity", Float}, {"Onhand", Float}, {"BROnhand", Float},
      {"IBTNo", Integer}, {"IBTQty", Float}};
  return columns;
}
// clang-format on

CopyColumns Without(const CopyColumns& columns, std::initializer_list<std::string_view> names) {
  // Keeps each column whose name does not appear in names, tested with std::find. A name that
  // matches nothing is ignored, and an empty names list returns a full copy. For example, dropping
  // {"AP"} from the 39 header columns leaves 38, in the same order.
  CopyColumns out;
  for (const auto& c : columns)
    if (std::find(names.begin(), names.end(), c.name) == names.end()) out.push_back(c);
  return out;
}

std::string AdjustmentLineTxan(const std::string& co, const std::string& branch, const std::string& docNo,
                               const std::string& headerTxTp, bool unnumberedByItem) {
  using qplat::Q;
  // With unnumberedByItem, a transaction whose LineNo is 0 also matches a line of the same item
  // and type. Without it, the line numbers must agree.
  const std::string line = unnumberedByItem
                               ? " AND ( D.[LineNo] = STKTxan.[LineNo] OR STKTxan.[LineNo] = " + qplat::QI(0) + " )"
                               : " AND D.[LineNo] = STKTxan.[LineNo]";
  // With no headerTxTp, the transaction's TxTp must equal the line's. With one, a transaction
  // carrying the header type also matches, even though the line itself is typed STKADD or STKADC.
  const std::string type = headerTxTp.empty()
                               ? " AND D.[TxTp] = STKTxan.[TxTp]"
                               : " AND ( D.[TxTp] = STKTxan.[TxTp] OR STKTxan.[TxTp] = " + Q(headerTxTp) + " )";
  // Chooses which header may vouch for the day: any header of the number whose type begins
  // "STKAD", or only one whose type is exactly headerTxTp.
  const std::string headerType =
      headerTxTp.empty() ? " AND H.[TxTp] LIKE " + Q("STKAD%") : " AND H.[TxTp] = " + Q(headerTxTp);
  // ownDay holds when the adjustment's header was authorised on the transaction's date. batchDay
  // holds when a stock-take batch of the same number was counted on that date.
  const std::string ownDay = "EXISTS ( SELECT H.[RecID] FROM STKDocHdr H WHERE H.[CO] = " + Q(co) +
                             " AND H.[Branch] = " + Q(branch) + headerType + " AND H.[DocNo] = " + Q(docNo) +
                             " AND H.[AuthDate] = STKTxan.[TranDate] )";
  const std::string batchDay = "EXISTS ( SELECT B.[RecID] FROM STKSTakeHead B WHERE B.[CO] = " + Q(co) +
                               " AND B.[Branch] = " + Q(branch) + " AND B.[BatchNo] = " + Q(docNo) +
                               " AND B.[BatchDate] = STKTxan.[TranDate] )";
  // The result is the line match AND (ownDay OR NOT batchDay). Worked case: a batch and an
  // adjustment both numbered 12. A movement dated the batch's count day is the adjustment's only
  // if the adjustment was also authorised that day. A movement on any other day is the
  // adjustment's whatever its authorisation date. STKTxan appears without an alias, so the
  // statement that embeds this text must name the table exactly so.
  return "( EXISTS ( SELECT D.[RecID] FROM STKDocDet D WHERE D.[CO] = " + Q(co) + " AND D.[Branch] = " + Q(branch) +
         " AND D.[TxTp] LIKE " + Q("STKAD%") + " AND D.[DocNo] = " + Q(docNo) + line +
         " AND D.[StockCode] = STKTxan.[StockCode]" + type + " ) AND ( " + ownDay + " OR NOT " + batchDay + " ) )";
}

}  // namespace StkDocTables
