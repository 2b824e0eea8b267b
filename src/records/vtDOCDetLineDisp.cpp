/*
 * Checks the document key of a line's dispatch row and inserts it into the table kTables names for
 * its DocTable.
 */
#include "records/vtDOCDetLineDisp.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TDOCDetLineDisp, QREC_TDOCDETLINEDISP_COLUMNS)

namespace {
constexpr std::string_view kPrefix = "[vtDOCDetLineDisp]-";
// All four kinds are named here, from document through order and temporary to parked POS tables.
constexpr DocTables kTables{.DOC = "DOCDetLineDisp", .ORD = "ORDDetLineDisp", .TMP = "TempDetLineDisp", .PRK = "POSParkDetLineDisp"};
}  // namespace

void TDOCDetLineDisp::Prepare() {
  ResetColumns();
  DocTable = "DOC";
}

std::string TDOCDetLineDisp::GenerateSQL() {
  Begin();
  Checks checks(Order::FirstFailure);
  CheckDocumentKey(checks, kPrefix, DocTable, CO, Branch, TxTp, DocNo, Account);
  return InsertForDocTable(checks, kPrefix, kTables);
}

}  // namespace qrec
