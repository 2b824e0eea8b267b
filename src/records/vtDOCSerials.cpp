/*
 * Checks the document key and the serial number of a serial row, then inserts it into the table
 * kTables names for its DocTable.
 */
#include "records/vtDOCSerials.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TDOCSerials, QREC_TDOCSERIALS_COLUMNS)

namespace {
constexpr std::string_view kPrefix = "[vtDOCSerials]-";
// Names all four kinds: DOC, ORD, TMP and PRK.
constexpr DocTables kTables{.DOC = "DOCSerials", .ORD = "ORDSerials", .TMP = "TempSerials", .PRK = "POSParkSerials"};
}  // namespace

void TDOCSerials::Prepare() {
  ResetColumns();
  DocTable = "DOC";
}

std::string TDOCSerials::GenerateSQL() {
  Begin();
  Checks checks(Order::FirstFailure);
  CheckDocumentKey(checks, kPrefix, DocTable, CO, Branch, TxTp, DocNo, Account);
  // The message starts with kPrefix, so this failure reads "[vtDOCSerials]-Serial No is Blank".
  checks.Blank(SerialNo, "6", std::string(kPrefix) + "Serial No is Blank");
  return InsertForDocTable(checks, kPrefix, kTables);
}

}  // namespace qrec
