/*
 * Builds the INSERT into CrdTxanDetails for one allocation row. It first tests the key, amount and
 * source-document fields and fills a blank stamp date and time from the clock.
 */
#include "records/vtCrdTxanDetails.h"

#include "platform/Clock.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TCrdTxanDetails, QREC_TCRDTXANDETAILS_COLUMNS)

void TCrdTxanDetails::Prepare() { ResetColumns(); }

std::string TCrdTxanDetails::GenerateSQL() {
  Begin();
  // LastFailure runs every test. A row with a blank CO and a blank DTOMacID fails with code "93",
  // the last test to fail.
  Checks checks(Order::LastFailure);
  checks.Blank(CO, "1", "Company Code is Blank");
  checks.Blank(Branch, "2", "Branch Code is Blank");
  checks.Blank(Account, "3", "Account Code is Blank");
  checks.Blank(TranDate, "4", "Transaction Date is Blank");
  checks.Blank(TxTp, "5", "Transaction Type is Blank");
  checks.Blank(DrCr, "7", "Debit/Credit Indicator is Blank");
  checks.Zero(Amount, "8", "Amount is Zero");
  checks.Blank(DocNo, "9", "Document Number is Blank");
  checks.Blank(SourceBranch, "10", "Source Branch is Blank");
  checks.Blank(SourceTxTp, "11", "Source TxTp is Blank");
  checks.Blank(SourceDocNo, "12", "Source Doc.No is Blank");
  // The stamp's date and time default to now; its user and machine must be given.
  const qplat::DateTime now = qplat::Clock::Instance().Now();
  // The stamp defaults are filled before Failed() is asked. So even a call that fails leaves
  // DTODate and DTOTime set on the record.
  if (qplat::Trim(DTODate).empty()) DTODate = now.DateText();
  if (qplat::Trim(DTOTime).empty()) DTOTime = now.TimeText();
  checks.Blank(DTOUser, "92", "TimeStamp User Code Blank");
  checks.Blank(DTOMacID, "93", "TimeStamp MacID is Blank");
  if (checks.Failed()) return Fail(checks);
  // Reached only when no test failed.
  return Succeed(InsertSQL("CrdTxanDetails"));
}

}  // namespace qrec
