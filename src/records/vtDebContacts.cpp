/*
 * Builds the SQL that writes one debtor contact to DEBContacts at HQ. Prepare clears the columns
 * and sets the defaults: debtor type "D", status "A" and every mail and SMS flag "N". GenerateSQL
 * checks the company and branch and fills blank change stamps. It then builds one key from CO,
 * Branch, Account and PrtySeq and uses it for both the look-up SELECT and the UPDATE. UpsertSQL
 * joins that SELECT with the UPDATE and the INSERT into one statement.
 */
#include "records/vtDebContacts.h"

#include "platform/Clock.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TDebContacts, QREC_TDEBCONTACTS_COLUMNS)

void TDebContacts::Prepare() {
  ResetColumns();
  DebtorType = "D";
  // The chained assignment sets all six flags to "N", so a contact whose caller sets none of them
  // opts into no mail or SMS.
  MailStmt = MailInv = MailOTP = SMSOTP = SMSTxans = SMSMarketing = "N";
  Status = "A";
}

std::string TDebContacts::GenerateSQL() {
  Begin();
  Checks checks(Order::LastFailure);
  checks.Blank(CO, "1", "Company Code is Blank");
  checks.Blank(Branch, "2", "Branch Code is Blank");
  const qplat::DateTime now = qplat::Clock::Instance().Now();
  if (qplat::Trim(DTODate).empty()) DTODate = now.DateText();
  if (qplat::Trim(DTOTime).empty()) DTOTime = now.TimeText();
  if (qplat::Trim(DTOUser).empty()) DTOUser = "SYSTEM";
  if (qplat::Trim(DTOMacID).empty()) DTOMacID = "0000000000";
  // Fail reports the last test that failed, so a blank CO together with a blank Branch gives code
  // 2.
  if (checks.Failed()) return Fail(checks);

  // The UPDATE and the look-up SELECT end with the same key, so the row tested for is the row
  // rewritten. PrtySeq is part of the key, so contacts of one account with different sequence
  // numbers are separate rows.
  const std::string key = " WHERE [CO] = " + Value("CO") + " AND [Branch] = " + Value("Branch") +
                          " AND [Account] = " + Value("Account") + " AND [PrtySeq] = " + Value("PrtySeq");
  // Every column but the key's company, branch and account is rewritten.
  const std::string update = "UPDATE DEBContacts SET " +
                             Assignments({"DebtorType",
                                          "Title",
                                          "Name",
                                          "Surname",
                                          "Birthday",
                                          "Designation",
                                          "ResTelCode1",
                                          "ResTelPhone1",
                                          "ResTelCode2",
                                          "ResTelPhone2",
                                          "BizTelCode1",
                                          "BizTelPhone1",
                                          "BizFaxCode1",
                                          "BizFax",
                                          "CellPhone",
                                          {"[Telphone] = ", "TelPhone"},
                                          "Fax",
                                          "Department",
                                          {"[Email] = ", "EMail"},
                                          "Website",
                                          "MailStmt",
                                          "MailInv",
                                          "MailOTP",
                                          "SMSOTP",
                                          "Status",
                                          "PrtySeq",
                                          "SMSTxans",
                                          "SMSMarketing",
                                          "DTODate",
                                          "DTOTime",
                                          "DTOUser",
                                          "DTOMacID"}) +
                             key;
  // Unlike TDebBalance, nothing is read here. The existence test travels inside the one statement,
  // so the choice between update and insert is made at HQ when the statement runs.
  return Succeed(UpsertSQL("SELECT [RecID] FROM DEBContacts" + key, update, InsertSQL("DEBContacts")));
}

}  // namespace qrec
