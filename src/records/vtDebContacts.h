#pragma once
// One contact of a debtor, keyed by company, branch, account and its sequence
// number within the account; written as one statement that updates the
// contact when HQ has it and inserts it otherwise.
#include <string>

#include "records/RecordClass.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// clang-format off
#define QREC_TDEBCONTACTS_COLUMNS(C)                   \
  C("CO",           CO,           Text,    0,    AsIs) \
  C("Branch",       Branch,       Text,    0,    AsIs) \
  C("DebtorType",   DebtorType,   Text,    0,    AsIs) \
  C("Account",      Account,      Text,    0,    AsIs) \
  C("Title",        Title,        Text,    0,    AsIs) \
  C("Name",         Name,         Text,    0,    AsIs) \
  C("Surname",      Surname,      Text,    0,    AsIs) \
  C("Birthday",     Birthday,     Text,    0,    AsIs) \
  C("Designation",  Designation,  Text,    0,    AsIs) \
  C("ResTelCode1",  ResTelCode1,  Text,    0,    AsIs) \
  C("ResTelPhone1", ResTelPhone1, Text,    0,    AsIs) \
  C("ResTelCode2",  ResTelCode2,  Text,    0,    AsIs) \
  C("ResTelPhone2", ResTelPhone2, Text,    0,    AsIs) \
  C("BizTelCode1",  BizTelCode1,  Text,    0,    AsIs) \
  C("BizTelPhone1", BizTelPhone1, Text,    0,    AsIs) \
  C("CellPhone",    CellPhone,    Text,    0,    AsIs) \
  C("BizFaxCode1",  BizFaxCode1,  Text,    0,    AsIs) \
  C("BizFax",       BizFax,       Text,    0,    AsIs) \
  C("Department",   Department,   Text,    0,    AsIs) \
  C("EMail",        EMail,        Text,    0,    AsIs) \
  C("Website",      Website,      Text,    0,    AsIs) \
  C("DTODate",      DTODate,      Text,    0,    AsIs) \
  C("DTOTime",      DTOTime,      Text,    0,    AsIs) \
  C("DTOUser",      DTOUser,      Text,    0,    AsIs) \
  C("DTOMacID",     DTOMacID,     Text,    0,    AsIs) \
  C("TelPhone",     TelPhone,     Text,    0,    AsIs) \
  C("Fax",          Fax,          Text,    0,    AsIs) \
  C("MailStmt",     MailStmt,     Text,    0,    AsIs) \
  C("MailInv",      MailInv,      Text,    0,    AsIs) \
  C("MailOTP",      MailOTP,      Text,    0,    AsIs) \
  C("SMSOTP",       SMSOTP,       Text,    0,    AsIs) \
  C("Status",       Status,       Text,    0,    AsIs) \
  C("PrtySeq",      PrtySeq,      Integer, 0,    AsIs) \
  C("SMSTxans",     SMSTxans,     Text,    0,    AsIs) \
  C("SMSMarketing", SMSMarketing, Text,    0,    AsIs)
// clang-format on

class TDebContacts : public Record<TDebContacts> {
 public:
  QREC_PROPERTIES(TDebContacts, QREC_TDEBCONTACTS_COLUMNS)

  void Prepare();
  // Every test runs and the last failure is reported; blank DTO stamps are
  // filled either way.
  [[nodiscard]] std::string GenerateSQL();
};

}  // namespace qrec
