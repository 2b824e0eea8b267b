/*
 * Checks one debtors-ledger row and builds an INSERT into DEBTxan. There is no look-up or update,
 * so each statement that runs adds a new row.
 */
#include "records/vtDebTxan.h"

#include "platform/Clock.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TDebTxan, QREC_TDEBTXAN_COLUMNS)

void TDebTxan::Prepare() {
  ResetColumns();
  ForceInsert = false;
}

std::string TDebTxan::GenerateSQL() {
  Begin();
  Checks checks(Order::LastFailure);
  checks.Blank(CO, "1", "Company Code is Blank");
  checks.Blank(Branch, "2", "Branch Code is Blank");
  checks.Blank(Account, "3", "Debtor Account Code is Blank");
  checks.Blank(TranDate, "4", "Transaction Date is Blank");
  checks.Test(AP == 0, "5", "Accounting Period is Blank");
  checks.Blank(TxTp, "6", "Transaction Type is Blank");
  checks.Zero(Amount, "7", "The Transaction Amount is Zero");
  checks.Blank(DrCr, "8", "Debit/Credit Indicator is Blank");
  const qplat::DateTime now = qplat::Clock::Instance().Now();
  // TranDate is copied as it stands, so when TranDate is blank (and test 4 fails) PostingDate
  // stays blank too.
  if (qplat::Trim(PostingDate).empty()) PostingDate = TranDate;
  if (qplat::Trim(DTODate).empty()) DTODate = now.DateText();
  if (qplat::Trim(DTOTime).empty()) DTOTime = now.TimeText();
  if (qplat::Trim(DTOUser).empty()) DTOUser = "SYSTEM";
  if (qplat::Trim(DTOMacID).empty()) DTOMacID = "0000000000";
  // For example, with CO blank and Amount zero, code 7 is reported.
  if (checks.Failed()) return Fail(checks);
  return Succeed(InsertSQL("DEBTxan"));
}

}  // namespace qrec
