// Eight server processes on one HQ database, as a head office deploys them:
// one process per branch, started at the same moment, every one posting
// account sales and returns to the same two shared debtors. Once every queue
// has drained, each stored aged balance must be what a fresh recalculation
// from the debtors' transactions gives. The processes are real ones (forked
// from the test), each with its own connections.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "PosWorkload.h"
#include "platform/Clock.h"
#include "posting/SysDEBBalance_ReCalc.h"
#include "support/TempDir.h"
#include "support/TestDb.h"

namespace {

// The sales' period: the one whose rows the postings rewrite.
const std::string kAmounts =
    "SELECT Account, AP, DCurr, D030, D060, D090, D120, D150, D180, DOver, "
    "BCurr, B030, B060, B090, B120, B150, B180, BOver FROM DEBBalance WHERE AP = " +
    std::to_string(qbench::kSaleAP) + " ORDER BY Account, AP";

// One branch's server: cycles until its branch has nothing pending. The exit
// status says how it ended (0 drained, 3 still pending, 4 an error escaped).
[[noreturn]] void ServeBranch(const std::string& dir, int branch, const qbench::WorkloadSize& w, int startFd) {
  char go = 0;
  (void)!read(startFd, &go, 1);  // every process starts together
  int status = 4;
  try {
    qbench::ServerProcess p(dir, branch);
    const std::string file = dir + "/" + qbench::BranchFile(branch);
    for (int cycle = 0; cycle < 200; ++cycle) {
      if (qtest::Scalar(file, "SELECT COUNT(*) FROM SvrTrig WHERE Status = '0'") == "0") break;
      p.Cycle();
    }
    status = qtest::Scalar(file, "SELECT COUNT(*) FROM SvrTrig WHERE Status = '0'") == "0" ? 0 : 3;
  } catch (...) {
  }
  _exit(status);
}

TEST(SharedAccountServers, BalancesAgreeWithTheTransactionsAfterEveryRun) {
  qbench::WorkloadSize w;
  w.branches = 8;
  w.sales = 30;
  w.lines = 1;
  w.items = 20;
  w.debtors = 2;
  qplat::Clock::Instance().SetFixed(qbench::kSaleDate, "10:00:00");
  for (int run = 1; run <= 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    qtest::TempDir dir;
    const std::string path = dir.Path().string();
    qbench::BuildWorkload(path, w);

    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> servers;
    for (int b = 1; b <= w.branches; ++b) {
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        close(start[1]);
        ServeBranch(path, b, w, start[0]);
      }
      servers.push_back(pid);
    }
    close(start[0]);
    close(start[1]);  // go
    for (const pid_t pid : servers) {
      int status = 0;
      ASSERT_EQ(waitpid(pid, &status, 0), pid);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a server ended with status " << status;
    }
    EXPECT_EQ(qbench::CountTriggers(path, w, "Status = '0'"), 0);

    const std::string hq = path + "/hq.db";
    const qtest::Rows stored = qtest::QueryRows(hq, kAmounts);
    ASSERT_EQ(stored.size(), static_cast<size_t>(w.debtors));
    // A fresh recalculation of every debtor with transactions, from its first period.
    qbench::ServerProcess check(path, 1);
    check.ctx.CO = "01";
    check.ctx.SHDEB = "001";
    check.ctx.CurAP = qbench::kSaleAP;
    for (const auto& row : qtest::QueryRows(hq, "SELECT Account, MIN(AP) FROM DEBTxan GROUP BY Account"))
      ASSERT_TRUE(SysDEBBalance_ReCalc::deb_Calc_OI_Aged_Balance(check.ctx, row[0], std::stoll(row[1])));
    EXPECT_EQ(stored, qtest::QueryRows(hq, kAmounts));
  }
  qplat::Clock::Instance().Release();
}

}  // namespace
