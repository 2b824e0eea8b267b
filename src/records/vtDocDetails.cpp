/*
 * Turns one document line into an insert. Prepare resets the columns and sets table code "DOC" and
 * DispatchItem "N". GenerateSQL runs the document-key checks, then picks among five table names by
 * DocTable.
 */
#include "records/vtDocDetails.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TDocDetails, QREC_TDOCDETAILS_COLUMNS)

namespace {
constexpr std::string_view kPrefix = "[vtDocDetails]-";
constexpr DocTables kTables{.DOC = "DOCDetails",
                            .ORD = "ORDDetails",
                            .TMP = "TempDetails",
                            .PRK = "POSParkDetails",
                            .PLB = "POSLBDetail"};
}  // namespace

void TDocDetails::Prepare() {
  ResetColumns();
  DocTable = "DOC";
  DispatchItem = "N";
}

std::string TDocDetails::GenerateSQL() {
  Begin();
  Checks checks(Order::FirstFailure);
  CheckDocumentKey(checks, kPrefix, DocTable, CO, Branch, TxTp, DocNo, Account);
  return InsertForDocTable(checks, kPrefix, kTables);
}

}  // namespace qrec
