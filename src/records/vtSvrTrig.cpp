#include "records/vtSvrTrig.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/SysGen.h"

namespace vtSvrTrig {

using qplat::Q;
using qplat::Trim;

void TSvrTrig::Prepare() {
  *this = TSvrTrig(*zDatabase);
  zStatus = "0";
  AllBranches = "N";
  Priority = 9;
}

std::string TSvrTrig::BuildInsert(const std::string& targetBranch) const {
  const std::string values[] = {zStatus,    CO,          targetBranch, TxTp,          StockCode,   LinkCode,
                                Description1, PriceCode,   Account,      SubAccount,    DocNo,       TillNo,
                                Text1,      Text2,       Text3,        CreateDate,    CreateTime,  CreateUser,
                                CreateMacID, ProcessDate, ProcessTime,  ProcessUser,   ProcessMacID, ReturnMsg,
                                qplat::IntToStr(RetryCnt), APIRequest, APIResponse};
  std::string sql =
      "INSERT INTO SvrTrig ( "
      "[Status], [CO], [Branch], [TxTp], [StockCode], [LinkCode], [Description1], [PriceCode], "
      "[Account], [SubAccount], [DocNo], [TillNo], [Text1], [Text2], [Text3], "
      "[CreateDate], [CreateTime], [CreateUser], [CreateMacID], "
      "[ProcessDate], [ProcessTime], [ProcessUser], [ProcessMacID], "
      "[ReturnMSG], [RetryCnt], [APIRequest], [APIResponse]"
      " ) VALUES ( ";
  bool first = true;
  for (const auto& v : values) {
    if (!first) sql += ",";
    sql += Q(v);
    first = false;
  }
  return sql + ")";
}

std::string TSvrTrig::GenerateSQL() {
  std::string result = "0";
  zErrorCode = "0";
  zErrorMessage.clear();
  zReturnSQL.clear();
  // Every check runs; the last failure is the one reported.
  if (Trim(CO).empty()) {
    zErrorCode = "1";
    zErrorMessage = "[vtSvrTrig]-Company Code is Blank";
  }
  if (Trim(Branch).empty()) {
    zErrorCode = "2";
    zErrorMessage = "[vtSvrTrig]-Branch Code is Blank";
  }
  if (Trim(TxTp).empty()) {
    zErrorCode = "3";
    zErrorMessage = "[vtSvrTrig]-Transaction Type is Blank";
  }
  if (AllBranches == "N") ExcludeBranch.clear();
  if (CreateDate.empty()) CreateDate = qshell::sg_LocalDate();
  if (CreateTime.empty()) CreateTime = qshell::sg_Time();
  if (CreateUser.empty()) CreateUser = "raVADaDor";
  if (CreateMacID.empty()) CreateMacID = "00-00-00-00";
  if (zErrorCode != "0") return zErrorCode + " - " + zErrorMessage;

  if (AllBranches == "N") {
    zReturnSQL = BuildInsert(Branch);
    return result;
  }
  qdb::ResultSet rs;
  try {
    rs = zDatabase->Query(std::string("SELECT [Branch] FROM SYSBranch WITH (NOLOCK) ") + " WHERE [CO] = " + Q(CO) +
                         "   AND [TradingBranch] = " + Q("Y") + "   AND [BranchCategory] <> " + Q("H") +
                         " ORDER BY [Branch]");
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const qdb::DbError& e) {
    return std::string("9") + " - " + "SQL Error on Table: SYSBranch:-" + "\r" + e.what();
  }
  std::string out;
  for (; !rs.Eof(); rs.Next()) {
    const std::string br = rs.FieldByName("Branch").AsString();
    if (Trim(ExcludeBranch).empty() || br != ExcludeBranch) out += BuildInsert(br) + " ;";
  }
  zReturnSQL = out;
  return result;
}

}  // namespace vtSvrTrig
