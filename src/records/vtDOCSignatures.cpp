/*
 * Checks the document key of a signature row and inserts it into the table kTables names for its
 * DocTable.
 */
#include "records/vtDOCSignatures.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TDOCSignatures, QREC_TDOCSIGNATURES_COLUMNS)

namespace {
constexpr std::string_view kPrefix = "[vtDOCSignatures]-";
// Only DOC and TMP are named; ORD and PRK are left unset for signatures.
constexpr DocTables kTables{.DOC = "DOCSignatures", .TMP = "TempDOCSignatures"};
}  // namespace

void TDOCSignatures::Prepare() {
  ResetColumns();
  // Restored to "DOC" after each reset.
  DocTable = "DOC";
}

std::string TDOCSignatures::GenerateSQL() {
  Begin();
  Checks checks(Order::FirstFailure);
  CheckDocumentKey(checks, kPrefix, DocTable, CO, Branch, TxTp, DocNo, Account);
  return InsertForDocTable(checks, kPrefix, kTables);
}

}  // namespace qrec
