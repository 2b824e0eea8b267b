#pragma once
// The ageing effect of one debtor transaction on the debtor's balance row of
// one accounting period: the changes are added to the stored row, or a row
// holding them is inserted.
#include <cstdint>
#include <string>

#include "db/DbConnection.h"
#include "records/RecordClass.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// The period balances B... belong to the full recalculation; this record
// accepts them and writes none.
// clang-format off
#define QREC_TDEBBALANCE_COLUMNS(C)                      \
  C("CO",         CO,         Text,    0,    AsIs)       \
  C("Branch",     Branch,     Text,    0,    AsIs)       \
  C("DebtorType", DebtorType, Text,    0,    AsIs)       \
  C("Account",    Account,    Text,    0,    AsIs)       \
  C("AP",         AP,         Integer, 0,    AsIs)       \
  C("DCurr",      DCurr,      Float,   0,    AsIs)       \
  C("D030",       D030,       Float,   0,    AsIs)       \
  C("D060",       D060,       Float,   0,    AsIs)       \
  C("D090",       D090,       Float,   0,    AsIs)       \
  C("D120",       D120,       Float,   0,    AsIs)       \
  C("D150",       D150,       Float,   0,    AsIs)       \
  C("D180",       D180,       Float,   0,    AsIs)       \
  C("Dover",      DOver,      Float,   0,    AsIs)       \
  C("PDC",        PDC,        Float,   0,    AsIs)       \
  C("DTODate",    DTODate,    Text,    10,   AsIs)       \
  C("DTOTime",    DTOTime,    Text,    8,    AsIs)       \
  C("DTOUser",    DTOUser,    Text,    10,   AsIs)       \
  C("DTOMacID",   DTOMacID,   Text,    20,   AsIs)       \
  C("BCurr",      BCurr,      Float,   0,    NotWritten) \
  C("B030",       B030,       Float,   0,    NotWritten) \
  C("B060",       B060,       Float,   0,    NotWritten) \
  C("B090",       B090,       Float,   0,    NotWritten) \
  C("B120",       B120,       Float,   0,    NotWritten) \
  C("B150",       B150,       Float,   0,    NotWritten) \
  C("B180",       B180,       Float,   0,    NotWritten) \
  C("BOver",      BOver,      Float,   0,    NotWritten)
// clang-format on

class TDebBalance : public Record<TDebBalance> {
 public:
  // Looks the period's row up in the HQ database through xDatabase.
  explicit TDebBalance(qdb::DbConnection& xDatabase) : zDatabase(&xDatabase) {}

  QREC_PROPERTIES(TDebBalance, QREC_TDEBBALANCE_COLUMNS)

  void Prepare();
  // Reads the row of CO, Branch, Account and AP as stored now: an UPDATE that
  // adds the non-zero changes to it, or an INSERT; either followed by a line
  // break. A database error of the look-up gives code 99; a failed connection
  // is raised.
  [[nodiscard]] std::string GenerateSQL();

 private:
  qdb::DbConnection* zDatabase;
  int64_t zRecID = 0;  // the row found by the last look-up; 0 for none
};

}  // namespace qrec
