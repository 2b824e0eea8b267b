#include "support/ServerFixture.h"

#include "platform/Clock.h"
#include "platform/Formats.h"
#include "shell/DataUMod.h"
#include "shell/SysControl.h"
#include "support/TestDb.h"

namespace qtest {

using qplat::Q;

ServerFixture::ServerFixture() : procs(qshell::DefaultProcessors()) {
  qplat::Clock::Instance().SetFixed("2024/03/07", "09:05:03");
  hqPath = MakeDb(dir, "hq.db");
  branchPath = MakeDb(dir, "branch001.db");
  Hq("INSERT INTO SVRControl (CO, Branch, Status, DBServer, DBName, DBUser, DBPass) "
     "VALUES ('01','001','A','localhost','branch001.db','sa','secret');"
     "INSERT INTO SysBrShare (CO, BRANCH, SHSTK, SHCRD, SHDEB, SHGLG, SHPUR, SHVIP) "
     "VALUES ('01','001','001','001','001','001','001','001');"
     "INSERT INTO SysBranch (CO, Branch, BRName, ShortName, TradingBranch, BranchCategory) VALUES "
     "('01','000','Head Office','HO','Y','H'),('01','001','Main Street','Main','Y','B'),"
     "('01','002','North Mall','North','Y','B'),('01','003','South Mall','South','Y','B');"
     "INSERT INTO SYSUser (UserCode, DefAccount) VALUES ('SYSTEM','CASH');"
     "INSERT INTO SysAP (CO, AP, FromDate, ToDate) VALUES ('01',99,'2024/02/01','2024/02/29'),"
     "('01',100,'2024/03/01','2024/03/31');");
  UseTempHq(ctx, dir, ui);
  ctx.Processors = &procs;
  ctx.PrgVersion = "1.0.0";
  ctx.con_DefCO = "01";
  ctx.con_DefBranch = "001";
  qshell::QuenlorConnect(ctx);
}

int64_t ServerFixture::AddTrigger(const std::string& txTp, const std::map<std::string, std::string>& fields) {
  std::map<std::string, std::string> f = {{"Status", "0"}, {"CO", "01"}, {"Branch", "001"}, {"TxTp", txTp}};
  for (const auto& [k, v] : fields) f[k] = v;
  std::string cols, vals;
  for (const auto& [k, v] : f) {
    cols += (cols.empty() ? "" : ", ") + ("[" + k + "]");
    vals += (vals.empty() ? "" : ", ") + Q(v);
  }
  auto c = OpenDb(branchPath);
  c->ExecuteBatch("INSERT INTO SvrTrig (" + cols + ") VALUES (" + vals + ")");
  return c->Query("SELECT MAX(RecID) AS R FROM SvrTrig")["R"].AsInteger();
}

void ServerFixture::RunCycle() {
  if (!ctx.vData.Quenlor.Connected()) qshell::QuenlorConnect(ctx);
  if (qshell::GetSystemUser(ctx)) qshell::sc_ProcessBranches(ctx);
}

TriggerRow ServerFixture::Trigger(int64_t recId) const {
  auto c = OpenDb(branchPath);
  auto rs = c->Query("SELECT * FROM SvrTrig WHERE RecID = " + std::to_string(recId));
  TriggerRow t;
  if (rs.Eof()) return t;
  t.Status = rs["Status"].AsString();
  t.ReturnMSG = rs["ReturnMSG"].AsString();
  t.ProcessUser = rs["ProcessUser"].AsString();
  t.ProcessMacID = rs["ProcessMacID"].AsString();
  t.ProcessDate = rs["ProcessDate"].AsString();
  t.ProcessTime = rs["ProcessTime"].AsString();
  return t;
}

void ServerFixture::Hq(const std::string& sql) const { Exec(hqPath, sql); }
void ServerFixture::Branch(const std::string& sql) const { Exec(branchPath, sql); }
std::string ServerFixture::HqScalar(const std::string& sql) const { return Scalar(hqPath, sql); }
std::string ServerFixture::BranchScalar(const std::string& sql) const { return Scalar(branchPath, sql); }

int64_t ServerFixture::HqCount(const std::string& table, const std::string& where) const {
  return qplat::StrToInt(Scalar(hqPath, "SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where)));
}

}  // namespace qtest
