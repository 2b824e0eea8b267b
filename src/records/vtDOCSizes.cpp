/*
 * Checks the document key of a size row and inserts it into the table kTables names for its
 * DocTable.
 */
#include "records/vtDOCSizes.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TDOCSizes, QREC_TDOCSIZES_COLUMNS)

namespace {
constexpr std::string_view kPrefix = "[vtDOCSizes]-";
// Only DOC and ORD tables are named for sizes; TMP and PRK are left unset.
constexpr DocTables kTables{.DOC = "DOCSizes", .ORD = "ORDSizes"};
}  // namespace

void TDOCSizes::Prepare() {
  ResetColumns();
  DocTable = "DOC";
}

std::string TDOCSizes::GenerateSQL() {
  Begin();
  Checks checks(Order::FirstFailure);
  CheckDocumentKey(checks, kPrefix, DocTable, CO, Branch, TxTp, DocNo, Account);
  return InsertForDocTable(checks, kPrefix, kTables);
}

}  // namespace qrec
