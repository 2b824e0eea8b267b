/*
 * Adds a second branch beside a ServerFixture. The constructor creates the branch's database file
 * and registers it in the HQ control and sharing tables. Triggers are read and written straight in
 * that file. A cycle runs the fixture's own pass with the shared context's served branch switched
 * to this one.
 */
#include "support/SecondBranch.h"

#include "platform/Formats.h"
#include "support/TestDb.h"

namespace qtest {

using qplat::Q;

SecondBranch::SecondBranch(ServerFixture& fixture, const std::string& b) : f(fixture), branch(b) {
  path = MakeDb(f.dir, "branch" + branch + ".db");
  // Every SysBrShare column names the branch itself, so this branch shares with no other.
  f.Hq("INSERT INTO SVRControl (CO, Branch, Status, DBServer, DBName) VALUES ('01'," + Q(branch) + ",'A','x'," +
       Q("branch" + branch + ".db") + ");" +
       "INSERT INTO SysBrShare (CO, BRANCH, SHSTK, SHCRD, SHDEB, SHGLG, SHPUR, SHVIP) VALUES ('01'," + Q(branch) + "," +
       Q(branch) + "," + Q(branch) + "," + Q(branch) + "," + Q(branch) + "," + Q(branch) + "," + Q(branch) + ")");
}

int64_t SecondBranch::AddTrigger(const std::string& txTp, const std::map<std::string, std::string>& fields) {
  std::map<std::string, std::string> all = {{"Status", "0"}, {"CO", "01"}, {"Branch", branch}, {"TxTp", txTp}};
  // Given fields overwrite the defaults, so a test may set Status or Branch itself. std::map
  // orders the columns by name, and each value is appended in the same pass, so it stays beside
  // its column.
  for (const auto& [k, v] : fields) all[k] = v;
  std::string cols, vals;
  for (const auto& [k, v] : all) {
    cols += (cols.empty() ? "" : ", ") + ("[" + k + "]");
    vals += (vals.empty() ? "" : ", ") + Q(v);
  }
  Exec("INSERT INTO SvrTrig (" + cols + ") VALUES (" + vals + ")");
  // The new row's RecID is read back as the largest RecID in the table.
  return qplat::StrToInt(Scalar("SELECT MAX(RecID) FROM SvrTrig"));
}

void SecondBranch::RunCycle() {
  const std::string served = f.ctx.con_DefBranch;
  f.ctx.con_DefBranch = branch;
  f.RunCycle();
  // The previous branch is put back so that later fixture calls serve the fixture's own branch
  // again.
  f.ctx.con_DefBranch = served;
}

std::string SecondBranch::Status(int64_t recId) const {
  return Scalar("SELECT Status FROM SvrTrig WHERE RecID = " + std::to_string(recId));
}

std::string SecondBranch::Message(int64_t recId) const {
  return Scalar("SELECT ReturnMSG FROM SvrTrig WHERE RecID = " + std::to_string(recId));
}

void SecondBranch::Exec(const std::string& sql) const { qtest::Exec(path, sql); }
std::string SecondBranch::Scalar(const std::string& sql) const { return qtest::Scalar(path, sql); }

}  // namespace qtest
