/*
 * Builds one tender line's insert. Seven tests run, a blank date is filled from the clock, and
 * only the DOC and TMP table names are given, with an empty message prefix.
 */
#include "records/vtDocPayments.h"

#include "platform/Clock.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TDocPayments, QREC_TDOCPAYMENTS_COLUMNS)

namespace {
constexpr DocTables kTables{.DOC = "DOCPayments", .TMP = "TempPayments"};
}  // namespace

void TDocPayments::Prepare() {
  ResetColumns();
  DocTable = "DOC";
}

std::string TDocPayments::GenerateSQL() {
  Begin();
  Checks checks(Order::LastFailure);
  checks.Blank(CO, "1", "Company Code is Blank");
  checks.Blank(Branch, "2", "Branch Code is Blank");
  checks.Blank(TxTp, "3", "Transaction Type is Blank");
  checks.Blank(TillNo, "4", "Till Number is Blank");
  checks.Blank(DocNo, "5", "Document Number is Blank");
  checks.Blank(PayCode, "6", "Payment Code is Blank");
  checks.Zero(Amount, "7", "The Transaction Amount is Zero");
  // Filled whether or not a test failed.
  if (qplat::Trim(TranDate).empty()) TranDate = qplat::Clock::Instance().Now().DateText();
  return InsertForDocTable(checks, "", kTables);
}

}  // namespace qrec
