/*
 * Checks the document key of a bin row and inserts it into the table that kTables names for its
 * DocTable.
 */
#include "records/vtDOCBins.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TDOCBins, QREC_TDOCBINS_COLUMNS)

namespace {
constexpr std::string_view kPrefix = "[vtDOCBins]-";
// Only the DOC and ORD tables are named; the other members are left unset.
constexpr DocTables kTables{.DOC = "DOCBins", .ORD = "ORDBins"};
}  // namespace

void TDOCBins::Prepare() {
  ResetColumns();
  // DocTable starts as "DOC" after each reset, so a caller sets it after Prepare to aim elsewhere.
  DocTable = "DOC";
}

std::string TDOCBins::GenerateSQL() {
  Begin();
  // FirstFailure is used here, unlike the LastFailure of the creditor records.
  Checks checks(Order::FirstFailure);
  CheckDocumentKey(checks, kPrefix, DocTable, CO, Branch, TxTp, DocNo, Account);
  return InsertForDocTable(checks, kPrefix, kTables);
}

}  // namespace qrec
