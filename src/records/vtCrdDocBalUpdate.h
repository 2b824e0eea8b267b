#pragma once
// The settlement of part of an existing creditor document: its open balance
// goes down and its paid amount up by the amount allocated.
#include <cstdint>
#include <string>

#include "db/DbConnection.h"
#include "records/RecordClass.h"

namespace qrec {

// Properties; the key and the stamp are columns of CRDTXANS, the amount is not.
// clang-format off
#define QREC_TCRDDOCBALUPDATE_COLUMNS(C)                     \
  C("CO",           CO,           Text,    0,    AsIs)       \
  C("Branch",       Branch,       Text,    0,    AsIs)       \
  C("Account",      Account,      Text,    0,    AsIs)       \
  C("TxTp",         TxTp,         Text,    0,    AsIs)       \
  C("DocNo",        DocNo,        Text,    0,    AsIs)       \
  C("UpdateAmount", UpdateAmount, Float,   0,    NotWritten) \
  C("DTODate",      DTODate,      Text,    0,    AsIs)       \
  C("DTOTime",      DTOTime,      Text,    0,    AsIs)       \
  C("DTOUser",      DTOUser,      Text,    0,    AsIs)       \
  C("DTOMacID",     DTOMacID,     Text,    0,    AsIs)
// clang-format on

class TCrdDocBalUpdate : public Record<TCrdDocBalUpdate> {
 public:
  // Finds the document in the HQ database through xDatabase.
  explicit TCrdDocBalUpdate(qdb::DbConnection& xDatabase) : zDatabase(&xDatabase) {}

  QREC_PROPERTIES(TCrdDocBalUpdate, QREC_TCRDDOCBALUPDATE_COLUMNS)

  void Prepare();
  // Every test runs and the last failure is reported; then the document must
  // exist. The UPDATE applies the settlement as a change to the stored
  // amounts when the batch runs, so several settlements of one document (in
  // one batch, or by several server processes) all count. A database error
  // of the look-up gives code 99; a failed connection is raised.
  [[nodiscard]] std::string GenerateSQL();

 private:
  qdb::DbConnection* zDatabase;
  int64_t zRecID = 0;  // the document found by the last look-up; 0 for none
};

}  // namespace qrec
