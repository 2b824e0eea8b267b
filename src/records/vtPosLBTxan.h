#pragma once
// One row of the laybye ledger: an amount posted to one laybye of one laybye
// customer (a payment, reversal, levy, refund or expiry).
#include <string>

#include "db/DbConnection.h"
#include "records/RecordClass.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// clang-format off
#define QREC_TPOSLBTXAN_COLUMNS(C)              \
  C("CO",        CO,        Text,    0,   AsIs) \
  C("BRANCH",    Branch,    Text,    0,   AsIs) \
  C("LBCUSTNO",  LBCustNo,  Text,    0,   AsIs) \
  C("LBNO",      LBNo,      Text,    0,   AsIs) \
  C("TXTP",      TxTp,      Text,    0,   AsIs) \
  C("TXANDATE",  TxanDate,  Text,    0,   AsIs) \
  C("DETAILS",   Details,   Text,    0,   AsIs) \
  C("REFERENCE", Reference, Text,    0,   AsIs) \
  C("AMOUNT",    Amount,    Float,   0,   AsIs) \
  C("DRCR",      DrCr,      Text,    0,   AsIs) \
  C("AP",        AP,        Integer, 0,   AsIs) \
  C("DTODATE",   DTODate,   Text,    0,   AsIs) \
  C("DTOTIME",   DTOTime,   Text,    0,   AsIs) \
  C("DTOUSER",   DTOUser,   Text,    0,   AsIs) \
  C("DTOMACID",  DTOMacID,  Text,    0,   AsIs)
// clang-format on

class TPosLBTxan : public Record<TPosLBTxan> {
 public:
  // Takes the HQ connection like the other ledger records; it reads nothing.
  explicit TPosLBTxan(qdb::DbConnection& xDatabase) : zDatabase(&xDatabase) {}

  QREC_PROPERTIES(TPosLBTxan, QREC_TPOSLBTXAN_COLUMNS)

  void Prepare();
  [[nodiscard]] std::string GenerateSQL();

 private:
  [[maybe_unused]] qdb::DbConnection* zDatabase;
};

}  // namespace qrec
