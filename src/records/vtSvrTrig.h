#pragma once
#include <set>
// The server trigger record: INSERTs into HQ's SvrTrig, the outbound queue, for
// one branch or for every trading branch of the company but one. A queued
// trigger always has status "0"; Priority is never written.
#include <cstdint>
#include <string>

#include "db/DbConnection.h"
#include "records/RecordClass.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// clang-format off
#define QREC_TSVRTRIG_COLUMNS(C)                               \
  C("Status",       NoProperty,   Const,   0,   Fixed("0"))    \
  C("CO",           CO,           Text,    0,   AsIs)          \
  C("Branch",       Branch,       Text,    0,   AsIs)          \
  C("TxTp",         TxTp,         Text,    0,   AsIs)          \
  C("StockCode",    StockCode,    Text,    0,   AsIs)          \
  C("LinkCode",     LinkCode,     Text,    0,   AsIs)          \
  C("Description1", Description1, Text,    0,   AsIs)          \
  C("PriceCode",    PriceCode,    Text,    0,   AsIs)          \
  C("Account",      Account,      Text,    0,   AsIs)          \
  C("SubAccount",   SubAccount,   Text,    0,   AsIs)          \
  C("DocNo",        DocNo,        Text,    0,   AsIs)          \
  C("TillNo",       TillNo,       Text,    0,   AsIs)          \
  C("Text1",        Text1,        Text,    0,   AsIs)          \
  C("Text2",        Text2,        Text,    0,   AsIs)          \
  C("Text3",        Text3,        Text,    0,   AsIs)          \
  C("CreateDate",   CreateDate,   Text,    0,   AsIs)          \
  C("CreateTime",   CreateTime,   Text,    0,   AsIs)          \
  C("CreateUser",   CreateUser,   Text,    0,   AsIs)          \
  C("CreateMacID",  CreateMacID,  Text,    0,   AsIs)          \
  C("ProcessDate",  ProcessDate,  Text,    0,   AsIs)          \
  C("ProcessTime",  ProcessTime,  Text,    0,   AsIs)          \
  C("ProcessUser",  ProcessUser,  Text,    0,   AsIs)          \
  C("ProcessMacID", ProcessMacID, Text,    0,   AsIs)          \
  C("ReturnMSG",    ReturnMsg,    Text,    0,   AsIs)          \
  C("RetryCnt",     RetryCnt,     Integer, 0,   AsIs)          \
  C("APIRequest",   APIRequest,   Text,    0,   AsIs)          \
  C("APIResponse",  APIResponse,  Text,    0,   AsIs)
// clang-format on

class TSvrTrig : public Record<TSvrTrig> {
 public:
  explicit TSvrTrig(qdb::DbConnection& xDatabase) : zDatabase(&xDatabase) {}

  std::string AllBranches;    // "N": one INSERT for Branch; else one per trading branch
  std::string ExcludeBranch;  // the branch left out in all-branches mode (exact comparison)
  int64_t Priority = 9;       // kept for callers; never written
  // Target branches that get no INSERT (they already hold the same trigger).
  std::set<std::string> SkipBranches;
  QREC_PROPERTIES(TSvrTrig, QREC_TSVRTRIG_COLUMNS)

  void Prepare();
  // "0" with the statement(s) in ReturnSQL, or code " - " message. In
  // all-branches mode each INSERT is followed by " ;"; a failed branch list
  // gives code 9, a failed connection is raised.
  [[nodiscard]] std::string GenerateSQL();

 private:
  qdb::DbConnection* zDatabase;
};

}  // namespace qrec

// The unit's own name for the class, as the shell's callers know it.
namespace vtSvrTrig {
using qrec::TSvrTrig;
}  // namespace vtSvrTrig
