#pragma once
// The server trigger record: INSERTs into HQ's SvrTrig, the outbound queue, for
// one branch or for every trading branch of the company but one.
#include <cstdint>
#include <string>

#include "db/DbConnection.h"

namespace vtSvrTrig {

class TSvrTrig {
 public:
  explicit TSvrTrig(qdb::DbConnection& xDatabase) : zDatabase(&xDatabase) {}

  void Prepare();
  // "0" with the statement(s) in ReturnSQL, or code " - " message.
  [[nodiscard]] std::string GenerateSQL();
  const std::string& ReturnSQL() const { return zReturnSQL; }

  std::string AllBranches, ExcludeBranch;
  std::string CO, Branch, TxTp, StockCode, LinkCode, Description1, PriceCode, Account, SubAccount, DocNo, TillNo,
      Text1, Text2, Text3, CreateDate, CreateTime, CreateUser, CreateMacID, ProcessDate, ProcessTime, ProcessUser,
      ProcessMacID, ReturnMsg, APIRequest, APIResponse;
  int64_t Priority = 9;  // kept for callers; never written
  int64_t RetryCnt = 0;

 private:
  std::string BuildInsert(const std::string& targetBranch) const;

  qdb::DbConnection* zDatabase;
  std::string zStatus = "0";
  std::string zErrorCode, zErrorMessage, zReturnSQL;
};

}  // namespace vtSvrTrig
