// The program's parts as main() puts them together, headless: no widget, the
// log on standard output, dialogs on standard error, and the exit codes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <cstdlib>

#include "ServerHost.h"
#include "support/ProgramFiles.h"
#include "support/ServerFixture.h"

namespace {

class HeadlessProgram : public ::testing::Test {
 protected:
  HeadlessProgram() {
    qtest::MakeCommonAndConfig(f.dir, 5);
    setenv("QUENLOR_CONFIG_DIR", f.dir.Path().c_str(), 1);
  }
  ~HeadlessProgram() override { unsetenv("QUENLOR_CONFIG_DIR"); }

  // Launches the program and waits for its start-up to end.
  void Launch(ServerProgram& p, std::vector<std::string> args) {
    args.insert(args.begin(), "quenlor-hq");
    QSignalSpy finished(&p.Host(), &ServerHost::StartupFinished);
    p.Launch(args, f.dir.File("quenlor-hq"));
    ASSERT_TRUE(finished.wait(30000));
  }

  qtest::ServerFixture f;
};

TEST_F(HeadlessProgram, RunsWithoutAnyWidgetTheLogOnStandardOutput) {
  ASSERT_TRUE(QApplication::allWidgets().isEmpty());
  const auto id = f.AddTrigger("ZZZZZZ");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  {
    ServerProgram p(f.ctx, true);
    Launch(p, {"01", "001", "AUTO"});
    EXPECT_EQ(p.Window(), nullptr);
    EXPECT_TRUE(p.Host().MainTimer.isActive());
    p.Host().Form().MainTimerTimer();
    EXPECT_EQ(f.Status(id), "9");

    // A dialog does not wait: it goes to standard error and the server retries.
    f.Hq("DELETE FROM SYSUser");
    p.Host().Form().MainTimerTimer();
    EXPECT_EQ(p.Host().Form().State(), qserver::ServerState::Running);
    EXPECT_TRUE(QApplication::allWidgets().isEmpty());

    QSignalSpy closed(&p.Host(), &ServerHost::Closed);
    p.Host().CloseWindow();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(f.ctx.vData.QuenlorCommon.Connected());
    EXPECT_EQ(p.Host().ExitCode(), 0);
  }
  const std::string out = testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("[2024/03/07-09:05:03] Login to System....DONE\n"), std::string::npos) << out;
  EXPECT_NE(err.find("System Error QHO000-013 [QHO000 - GetSystemUser] No Default Cash Account Listed for SYSTEM "
                     "User"),
            std::string::npos)
      << err;
  EXPECT_EQ(out.find("QHO000-013"), std::string::npos);
}

TEST_F(HeadlessProgram, StartUpThatLeavesTheServerUnstartedEndsTheProgram) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  } cases[] = {
      {{"01", "001"}, 2},  // no one can press Start
      {{"01"}, 1},         // "QHO000-002" closes
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStderr();
    ServerProgram p(f.ctx, true);
    QSignalSpy closed(&p.Host(), &ServerHost::Closed);
    Launch(p, c.args);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(closed.count(), 1) << c.args.size();
    EXPECT_EQ(p.Host().ExitCode(), c.exitCode);
    EXPECT_TRUE(QApplication::allWidgets().isEmpty());
  }
}

}  // namespace
