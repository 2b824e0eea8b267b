// The program's start-up sequence, Start, Stop, Close and the timer cycle, run
// on real SQLite Common, HQ and branch databases with a fake timer and window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "platform/Clock.h"
#include "platform/Environment.h"
#include "server/HqColumns.h"
#include "server/ServerForm.h"
#include "server/SysConfig.h"
#include "support/ProgramFiles.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

using namespace qshell;
using namespace qserver;

namespace {

class FakeTimer : public ServerTimer {
 public:
  // Only stores what it is told; nothing fires by itself. Tests call MainTimerTimer by hand, after
  // checking WouldFire where it matters.
  void SetInterval(int64_t ms) override { interval = ms; }
  int64_t Interval() const override { return interval; }
  void SetEnabled(bool on) override { enabled = on; }
  bool Enabled() const override { return enabled; }
  // What a real timer does: an armed timer with a positive interval fires.
  bool WouldFire() const { return enabled && interval > 0; }
  // Starts at 0 and disabled, so a timer that start-up never armed reports that it would not fire.
  int64_t interval = 0;
  bool enabled = false;
};

// The window: records what it was told and, like the real one, asks the logic
// before it closes.
class FakeView : public MainFormView {
 public:
  // Keeps the last texts pushed to the window. view.shown therefore shows the latest Refresh only,
  // not a history.
  void Refresh(const MainFormTexts& t) override { shown = t; }
  void ProcessMessages() override {
    if (onMessages) onMessages();
  }
  // Counts every request but closes only when QueryClose agrees. A refused close leaves closed
  // false, which is how a test sees a close put off while a tick runs.
  void CloseWindow() override {
    ++closeAsked;
    if (form->QueryClose()) {
      form->FormClose();
      closed = true;
    }
  }
  // Has to be set before any close request reaches the view. Program's constructor and Second's do
  // this right after construction.
  ServerForm* form = nullptr;
  MainFormTexts shown;
  std::function<void()> onMessages;
  int closeAsked = 0;
  bool closed = false;
};

// The log lets the window handle clicks: a hook runs after chosen lines.
class ClickingUi : public qtest::RecordingUi {
 public:
  // Records the line first and then runs the hook, so a hook that reads ui.log already finds the
  // line. A hook may press buttons or fire the timer in the middle of a tick.
  void AppendLog(const std::string& line) override {
    RecordingUi::AppendLog(line);
    if (onLog) onLog(line);
  }
  std::function<void(const std::string&)> onLog;
};

// The served pair 01/001 of the server fixture, plus a Common database and the
// configuration file in the configuration folder.
class Program : public ::testing::Test {
 protected:
  // Points the context at the recording interface and builds the Common database and configuration
  // file in the fixture folder. It then aims QUENLOR_CONFIG_DIR there. The variable is
  // process-wide, so the destructor removes it for the next test.
  Program() {
    f.ctx.Ui = &ui;
    commonPath = qtest::MakeCommonAndConfig(f.dir);
    setenv("QUENLOR_CONFIG_DIR", f.dir.Path().c_str(), 1);
    view.form = &form;
  }
  ~Program() override { unsetenv("QUENLOR_CONFIG_DIR"); }

  // The stream is a temporary, so the file is overwritten, flushed and closed before the statement
  // ends.
  void WriteConfig(const std::string& text) { std::ofstream(f.dir.File(kConfigFileName)) << text; }
  void Common(const std::string& sql) { qtest::Exec(commonPath, sql); }

  // Puts the program name in front as the first argument, as a real command line has it. It also
  // passes an executable path inside the fixture folder; ExeDir and ExeName come from that path.
  StartupResult Show(std::vector<std::string> args) {
    args.insert(args.begin(), "quenlor-hq");
    return form.FormShow(args, f.dir.File("quenlor-hq"));
  }
  // Start-up with "AUTO", then the first tick.
  void StartAndTick() {
    // A failed ASSERT here only returns from this helper, and the calling test goes on.
    ASSERT_EQ(Show({"01", "001", "AUTO"}), StartupResult::Ready);
    ASSERT_TRUE(timer.WouldFire());
    form.MainTimerTimer();
  }
  // The log lines without their "[date-time] " stamp.
  std::vector<std::string> LogTexts() const {
    std::vector<std::string> v;
    // Keeps the text after the first "] ", which drops the time stamp the log puts on each line.
    for (const auto& l : ui.log) v.push_back(l.substr(l.find("] ") + 2));
    return v;
  }
  std::vector<std::string> ErrorNumbers() const {
    std::vector<std::string> v;
    for (const auto& e : ui.errors) v.push_back(e.errorNo);
    return v;
  }
  // Nothing the operator sees carries a password.
  void ExpectNoPasswordShown() const {
    // "Pass-" is searched for in every log line, reported message and default error. None of them
    // may contain it.
    auto check = [](const std::string& s) {
      EXPECT_EQ(s.find("Pass-"), std::string::npos) << s;
    };
    for (const auto& l : ui.log) check(l);
    for (const auto& e : ui.errors) check(e.message);
    for (const auto& e : ui.defaultErrors) check(e);
  }

  qtest::ServerFixture f;
  ClickingUi ui;
  std::string commonPath;
  FakeTimer timer;
  FakeView view;
  // Declared after f, timer and view. Members are built in declaration order, so the references
  // handed to ServerForm are already constructed.
  ServerForm form{f.ctx, timer, view};
};

using Strings = std::vector<std::string>;

// --- start-up ---------------------------------------------------------------

TEST_F(Program, MissingCompanyClosesWithTheArgumentsListed) {
  // Both an empty argument list and a blank company count as missing. errors and closed are reset
  // on each pass so that each pass checks only its own start-up.
  for (const Strings& args : {Strings{}, Strings{"  ", "001", "AUTO"}}) {
    ui.errors.clear();
    view.closed = false;
    EXPECT_EQ(Show(args), StartupResult::Closed);
    ASSERT_EQ(ui.errors.size(), 1u);
    EXPECT_EQ(ui.errors[0].errorNo, "QHO000-001");
    EXPECT_EQ(ui.errors[0].prgName, "MAIN000");
    EXPECT_EQ(ui.errors[0].routine, "FormShow");
    EXPECT_TRUE(view.closed);
  }
  // errors[0] here is from the second pass. The message lists the three arguments the form read.
  EXPECT_EQ(ui.errors[0].message,
            "Parameter for Company Code MISSING\r con_DefCO = \r con_DefBranch 001\r sSvrAuto = AUTO");
  // The timer is never armed when start-up closes, even with AUTO given.
  EXPECT_FALSE(timer.enabled);
}

TEST_F(Program, MissingBranchShowsOnlyItsOwnCode) {
  // Unlike the company error, the branch error message lists no arguments.
  EXPECT_EQ(Show({"01"}), StartupResult::Closed);
  EXPECT_EQ(ErrorNumbers(), Strings{"QHO000-002"});
  EXPECT_EQ(ui.errors[0].message, "Parameter for Branch Code MISSING");
  EXPECT_TRUE(view.closed);
}

TEST_F(Program, ArgumentsAreKeptUntrimmed) {
  // A fourth argument is ignored. The third is kept with its leading space, so it does not match
  // AUTO.
  EXPECT_EQ(Show({"01", "001", " AUTO", "extra"}), StartupResult::Ready);
  EXPECT_EQ(form.sSvrAuto(), " AUTO");
  EXPECT_EQ(form.State(), ServerState::Idle);  // " AUTO" is not "AUTO"
  EXPECT_EQ(f.ctx.con_DefCO, "01");
  EXPECT_EQ(f.ctx.con_DefBranch, "001");
}

// A second server for a pair that is served already: refused before any
// database is touched, with the pair and the lock named; the first goes on and
// a server for another branch starts beside it.
TEST_F(Program, SecondServerForThePairClosesBeforeItTouchesADatabase) {
  // The first server holds the lock for 01/001 from here on.
  StartAndTick();
  // A second form with its own context, interface, timer and view. Only RuntimeDir is shared, so
  // it looks for the lock file in the same folder.
  struct Second {
    explicit Second(const std::string& runtimeDir) {
      ctx.Ui = &ui;
      ctx.RuntimeDir = runtimeDir;
      view.form = &form;
    }
    qtest::RecordingUi ui;
    qshell::SvrContext ctx;
    FakeTimer timer;
    FakeView view;
    ServerForm form{ctx, timer, view};
  };
  // "001 " still maps to the lock file of 001, but the message repeats the branch as it was given.
  // The holder is this test's own process, because the first server runs in it.
  for (const Strings& pair : {Strings{"01", "001"}, Strings{"01", "001 "}}) {
    Second second(f.ctx.RuntimeDir);
    EXPECT_EQ(second.form.FormShow({"quenlor-hq", pair[0], pair[1], "AUTO"}, f.dir.File("quenlor-hq")),
              StartupResult::Closed);
    ASSERT_EQ(second.ui.errors.size(), 1u);
    EXPECT_EQ(second.ui.errors[0].errorNo, "QHO000-020");
    EXPECT_EQ(second.ui.errors[0].message, "Head Office Server ALREADY RUNNING for Company: 01/" + pair[1] +
                                               "\rLock File : " + f.ctx.RuntimeDir + "/quenlor-hq-01-001.lock" +
                                               "\rHeld by Process : " + std::to_string(getpid()));
    EXPECT_TRUE(second.view.closed);
    // Both checks show the refusal comes before the Common connection and before the configuration
    // is read.
    EXPECT_FALSE(second.ctx.vData.QuenlorCommon.Connected());
    EXPECT_TRUE(second.ctx.CommonHost.empty());  // not even the configuration was read
  }
  EXPECT_EQ(form.State(), ServerState::Running);

  // Copies the 01/001 service row with DefBranch 002. Setting RecID to NULL lets the insert assign
  // a new id, so branch 002 has settings of its own.
  Common(
      "CREATE TEMP TABLE t AS SELECT * FROM vcServices; UPDATE t SET RecID = NULL, DefBranch = '002';"
      "INSERT INTO vcServices SELECT * FROM t");
  Second other(f.ctx.RuntimeDir);
  // No AUTO is given, and the start-up for 002 must report no error at all beside the running 001
  // server.
  other.form.FormShow({"quenlor-hq", "01", "002"}, f.dir.File("quenlor-hq"));
  for (const auto& e : other.ui.errors) EXPECT_NE(e.errorNo, "QHO000-020") << e.message;
  EXPECT_TRUE(other.ui.errors.empty()) << other.ui.errors[0].errorNo << " " << other.ui.errors[0].message;

  // The embedded engine needs no application lock: no lock session was opened.
  EXPECT_FALSE(f.ctx.vData.QuenlorLock.Connected());
}

TEST_F(Program, LockFileThatCannotBeMadeCloses) {
  // The folder is never created, so the lock file cannot be made. The message ends with the
  // system's own error text.
  f.ctx.RuntimeDir = f.dir.File("nowhere");
  EXPECT_EQ(Show({"01", "001", "AUTO"}), StartupResult::Closed);
  EXPECT_EQ(ErrorNumbers(), Strings{"QHO000-020"});
  EXPECT_EQ(ui.errors[0].message, "Lock File NOT AVAILABLE for Company: 01/001\rLock File : " + f.dir.File("nowhere") +
                                      "/quenlor-hq-01-001.lock\rNo such file or directory");
  EXPECT_FALSE(f.ctx.vData.QuenlorCommon.Connected());
}

TEST_F(Program, MissingConfigurationFolderOrFileCloses) {
  const std::string folder = f.dir.Path().string();
  // A folder that does not exist and a folder without the file both end with QHO000-003. The
  // message names the path the form expected, MSHelp16.cnf in that folder.
  for (const std::string& dir : {folder + "/nowhere", folder + "/empty"}) {
    // create_directory returns false on the second pass, because the folder already exists, and
    // does not throw.
    std::filesystem::create_directory(folder + "/empty");
    setenv("QUENLOR_CONFIG_DIR", dir.c_str(), 1);
    ui.errors.clear();
    EXPECT_EQ(Show({"01", "001", "AUTO"}), StartupResult::Closed) << dir;
    EXPECT_EQ(ErrorNumbers(), Strings{"QHO000-003"});
    EXPECT_NE(ui.errors[0].message.find(dir + "/MSHelp16.cnf"), std::string::npos) << ui.errors[0].message;
  }
  EXPECT_TRUE(view.closed);
  EXPECT_FALSE(timer.enabled);
}

TEST_F(Program, ConfigurationFillsTheCommonAndSerialPinSettings) {
  // Section and key names are given in mixed case and must still match. The quoted password keeps
  // its semicolon without the quotes, and the provider values keep their case.
  WriteConfig(
      "[common]\nHOST=h1\nuser=u1\nPswd=\"p;1\"\nDBName=common.db\nProvider=SQLITE\n"
      "[HQVPN]\nHost=h2\nUser=u2\nPswd=p2\nDBName=hqvpn\nProvider=MSOLEDBSQL\n"
      "[BrVPN]\nHost=h3\nUser=u3\nPswd=p3\nDBName=brvpn.db\nProvider=sqlite\n"
      "[Local]\nHost=h4\n[Till]\nDBName=till\n");
  // Called on its own, without FormShow, so only the configuration read is exercised. ConfigDir
  // comes back ending in a slash.
  ASSERT_TRUE(sg_ReadConfig(f.ctx));
  const auto& c = f.ctx;
  EXPECT_EQ(c.ConfigDir, f.dir.Path().string() + "/");
  const Strings got = {c.CommonHost,  c.CommonUser,  c.CommonPswd,   c.CommonDBName,  c.CommonProvider,
                       c.HQVPNHost,   c.HQVPNUser,   c.HQVPNPswd,    c.HQVPNDBName,   c.HQVPNProvider,
                       c.BrVPNHost,   c.BrVPNUser,   c.BrVPNPswd,    c.BrVPNDBName,   c.BrVPNProvider,
                       c.LocalHost,   c.TillDBName};
  const Strings want = {"h1", "u1", "p;1", "common.db", "SQLITE", "h2", "u2", "p2", "hqvpn", "MSOLEDBSQL",
                        "h3", "u3", "p3",  "brvpn.db",  "sqlite", "h4", "till"};
  EXPECT_EQ(got, want);
}

TEST_F(Program, ConfigurationWithoutCommonSectionTriesAnEmptyDatabase) {
  // Without a [common] section the database name stays empty. The connect attempt names [] and
  // fails, start-up ends Unstarted, and the window stays open.
  WriteConfig("[Other]\nHost=x\n");
  EXPECT_EQ(Show({"01", "001", "AUTO"}), StartupResult::Unstarted);
  ASSERT_EQ(ui.defaultErrors.size(), 1u);
  EXPECT_EQ(ui.defaultErrors[0].rfind("DataUMod.CommonConnect - Failed to connect to database []. Reason: ", 0), 0u)
      << ui.defaultErrors[0];
  EXPECT_FALSE(view.closed);
}

TEST_F(Program, ServiceSettingsFailures) {
  // Each case edits Common and expects a result, error numbers and a message prefix. An empty
  // message makes the prefix check pass for any text.
  struct Case {
    const char* name;
    std::string sql;
    StartupResult result;
    Strings errors;
    std::string message;
  } cases[] = {
      {"no vcServices row", "DELETE FROM vcServices", StartupResult::Closed, {"QHO000-007"},
       "Head Office Service Settings NOT FOUND for Company: 01/001"},
      {"another server's row", "UPDATE vcServices SET SvrName = 'OTHER'", StartupResult::Closed, {"QHO000-007"},
       ""},
      {"vcServices unreadable", "DROP TABLE vcServices", StartupResult::Closed, {"QHO000-008"},
       "SQL Error on Table: vcServices :-\r"},
      {"no vcSettings row", "DELETE FROM vcSettings", StartupResult::Closed, {"QHO000-009"},
       "NO Head Office Settings Loaded on Common Settings File"},
      {"vcSettings of another HQ", "UPDATE vcSettings SET DBDBase = 'other.db'", StartupResult::Closed,
       {"QHO000-009"}, ""},
      {"vcSettings unreadable", "DROP TABLE vcSettings", StartupResult::Ready, {"QHO000-010"},
       "SQL Error on Table: vcSettings :-\r"},
  };
  for (const auto& c : cases) {
    // A fresh fixture and interface for each case, so a dropped or emptied table never carries
    // over into the next case.
    qtest::ServerFixture g;
    qtest::RecordingUi rui;
    g.ctx.Ui = &rui;
    // MakeCommonAndConfig returns the Common database path, and the case's statement runs on it
    // before start-up.
    qtest::Exec(qtest::MakeCommonAndConfig(g.dir), c.sql);
    setenv("QUENLOR_CONFIG_DIR", g.dir.Path().c_str(), 1);
    FakeTimer t;
    FakeView v;
    ServerForm sf(g.ctx, t, v);
    v.form = &sf;
    EXPECT_EQ(sf.FormShow({"quenlor-hq", "01", "001", "AUTO"}, ""), c.result) << c.name;
    Strings got;
    for (const auto& e : rui.errors) got.push_back(e.errorNo);
    EXPECT_EQ(got, c.errors) << c.name;
    if (!rui.errors.empty()) {
      EXPECT_EQ(rui.errors[0].prgName, "QHO000");
      EXPECT_EQ(rui.errors[0].routine, "GetServiceSettings");
      EXPECT_EQ(rui.errors[0].message.substr(0, c.message.size()), c.message) << c.name;
    }
    // Only Closed shuts the window. Only Ready arms the timer, because AUTO is given; an
    // unreadable vcSettings is reported yet start-up still ends Ready.
    EXPECT_EQ(v.closed, c.result == StartupResult::Closed) << c.name;
    EXPECT_EQ(t.enabled, c.result == StartupResult::Ready) << c.name;
  }
}

TEST_F(Program, ServiceSettingsReachTheContext) {
  // Fills service columns that the fixture's row leaves unset, so the test can check that they
  // reach the context.
  Common("UPDATE vcServices SET LocDBConnector = 'MSOLEDBSQL19', StoreURL = 'https://shop/', FTPPort = 21, "
         "OAuthConsumerKey = 'ck_1', StartTime = '06:00:00', EndTime = '18:00:00'");
  // A second row of the same key: the first one counts.
  Common("INSERT INTO vcServices (SvrName, DefCO, DefBranch, LocDBDBase) VALUES ('HQSVR','01','001','other.db')");
  // Values that this test does not set, such as hqhost, 30000 and WC, come from the fixture's
  // Common data. LocDBDBase being hq.db shows the later other.db row was not used.
  EXPECT_EQ(Show({"01", "001"}), StartupResult::Ready);
  const auto& c = f.ctx;
  EXPECT_EQ(c.SvrUser, "HQSVR");
  EXPECT_EQ(c.LocDBConnector, "MSOLEDBSQL19");
  EXPECT_EQ(c.LocDBDBase, "hq.db");
  EXPECT_EQ(c.LocDBHost, "hqhost");
  EXPECT_EQ(c.RunInterval, 30000);
  EXPECT_EQ(c.StartTime, "06:00:00");
  EXPECT_EQ(c.EndTime, "18:00:00");
  EXPECT_EQ(c.AppType, "WC");
  EXPECT_EQ(c.AppID, 7);
  EXPECT_EQ(c.StoreURL, "https://shop/");
  EXPECT_EQ(c.OAuthConsumerKey, "ck_1");
  EXPECT_EQ(c.FTPPort, 21);
  EXPECT_EQ(c.ExeDir, f.dir.Path().string() + "/");
  EXPECT_EQ(c.ExeName, "quenlor-hq");
}

// A missing Common file fails at CommonConnect, and a missing HQ file fails at QuenlorConnect.
// Either way start-up ends Unstarted with one default error and nothing shown through errors.
TEST_F(Program, MissingDatabaseFileEndsTheStartUpUnstarted) {
  struct Case {
    std::string file, prefix;
  } cases[] = {
      {"common.db", "DataUMod.CommonConnect - Failed to connect to database [common.db]. Reason: "},
      {"hq.db", "DataUMod.QuenlorConnect - Failed to connect to database [hq.db]. Reason: "},
  };
  for (const auto& c : cases) {
    qtest::ServerFixture g;
    qtest::RecordingUi rui;
    g.ctx.Ui = &rui;
    qtest::MakeCommonAndConfig(g.dir);
    // Closes the fixture's open HQ session first, so start-up has to open the file itself and
    // meets its absence.
    g.ctx.vData.Quenlor.Disconnect();
    std::filesystem::remove(g.dir.File(c.file));
    setenv("QUENLOR_CONFIG_DIR", g.dir.Path().c_str(), 1);
    FakeTimer t;
    FakeView v;
    ServerForm sf(g.ctx, t, v);
    v.form = &sf;
    EXPECT_EQ(sf.FormShow({"quenlor-hq", "01", "001", "AUTO"}, ""), StartupResult::Unstarted) << c.file;
    ASSERT_EQ(rui.defaultErrors.size(), 1u) << c.file;
    EXPECT_EQ(rui.defaultErrors[0].rfind(c.prefix, 0), 0u) << rui.defaultErrors[0];
    EXPECT_EQ(rui.defaultErrors[0].find("Pass-"), std::string::npos);
    EXPECT_TRUE(rui.errors.empty());
    EXPECT_FALSE(v.closed);
    EXPECT_FALSE(t.enabled);
    EXPECT_EQ(sf.State(), ServerState::Idle);
    // The interval panel keeps its placeholder, because the interval is never read.
    EXPECT_EQ(sf.Texts().StatusPanels[1], "Interval : 999 secs");
  }
}

TEST_F(Program, AutoStartsTheCycleOnlyInCapitals) {
  // Lowercase auto is not taken: start-up is Ready but the form stays Idle with Start enabled.
  EXPECT_EQ(Show({"01", "001", "auto"}), StartupResult::Ready);
  EXPECT_EQ(form.State(), ServerState::Idle);
  EXPECT_FALSE(timer.enabled);
  EXPECT_TRUE(view.shown.btnStartEnabled);
  EXPECT_FALSE(ui.Logged("Starting Server...."));

  // The same form is shown again with AUTO. The first tick is armed at 1000 ms, not at
  // RunInterval, and Start and Close are disabled while running.
  EXPECT_EQ(Show({"01", "001", "AUTO"}), StartupResult::Ready);
  EXPECT_EQ(form.State(), ServerState::Running);
  EXPECT_TRUE(timer.enabled);
  EXPECT_EQ(timer.interval, 1000);
  EXPECT_TRUE(ui.Logged("Starting Server...."));
  EXPECT_EQ(view.shown.lblSvrStarted, "Server Started at : 2024/03/07  -  09:05:03");
  EXPECT_EQ(view.shown.lblTriggers, "Triggers Processed : 0");
  EXPECT_FALSE(view.shown.btnStartEnabled);
  EXPECT_FALSE(view.shown.btnCloseEnabled);
}

TEST_F(Program, StatusBarShowsIntervalAndCompiledVersion) {
  // The panel divides RunInterval by 1000. 30000 gives 30, and 1999 gives 1, so the fraction is
  // dropped.
  EXPECT_EQ(Show({"01", "001"}), StartupResult::Ready);
  EXPECT_EQ(f.ctx.RunInterval, 30000);
  EXPECT_EQ(view.shown.StatusPanels[1], "Interval: 30 Seconds");
  EXPECT_EQ(view.shown.StatusPanels[2], qplat::CompiledVersion());
  EXPECT_EQ(f.ctx.PrgVersion, qplat::CompiledVersion());
  EXPECT_NE(f.ctx.PrgVersion, "0.0.0");
  EXPECT_EQ(view.shown.StatusPanels[0], "QHO000");
  EXPECT_EQ(IntervalText(1999), "Interval: 1 Seconds");
}

TEST_F(Program, BranchLabelPrefersTheShortName) {
  struct Case {
    std::string sql, want;
  } cases[] = {
      {"DELETE FROM SysBranch WHERE Branch = '001'", "Branch"},  // no row: the design text stays
      {"INSERT INTO SysBranch (CO, Branch, BRName, ShortName) VALUES ('01','001','Main Street','Main')", "Main"},
      {"UPDATE SysBranch SET ShortName = '   ' WHERE Branch = '001'", "Main Street"},
  };
  // All cases run on one fixture and form, so the third case updates the row the second inserted.
  // A ShortName of only spaces falls back to BRName.
  for (const auto& c : cases) {
    f.Hq(c.sql);
    EXPECT_EQ(Show({"01", "001"}), StartupResult::Ready);
    EXPECT_EQ(form.Texts().lblBranch, c.want);
  }
}

TEST_F(Program, StartUpReadsTheOnlineBranchAndLoadsParameters) {
  // Marks branch 002 online and adds one company parameter. Start-up must pick up both.
  f.Hq("UPDATE SysBranch SET Online = 'Y' WHERE Branch = '002';"
       "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES ('01','','','',20,'Y')");
  EXPECT_EQ(Show({"01", "001"}), StartupResult::Ready);
  EXPECT_EQ(f.ctx.OnlineBranch.Online, "Y");
  EXPECT_EQ(f.ctx.OnlineBranch.Branch, "002");
  EXPECT_EQ(f.ctx.OnlineBranch.BRName, "North Mall");
  EXPECT_EQ(f.ctx.ParamTables.par_CO[20], "Y");
}

TEST_F(Program, ParameterLoadErrorEndsTheStartUp) {
  // With SYSParameter gone, the load reports 800001 and one default error, and start-up ends
  // Unstarted. The branch label is already set while the interval panel keeps its placeholder, so
  // the label is read before the parameters load.
  f.Hq("DROP TABLE SYSParameter");
  EXPECT_EQ(Show({"01", "001", "AUTO"}), StartupResult::Unstarted);
  EXPECT_EQ(ErrorNumbers(), Strings{"800001"});
  EXPECT_EQ(ui.defaultErrors.size(), 1u);
  EXPECT_FALSE(timer.enabled);
  EXPECT_EQ(form.Texts().StatusPanels[1], "Interval : 999 secs");
  EXPECT_EQ(form.Texts().lblBranch, "Main");
}

// An HQ database made by an older build: the start-up adds what this build
// writes, keeps the rows it holds, and a second start finds nothing to add.
TEST_F(Program, AnOlderHqDatabaseGainsTheColumnsThisBuildWrites) {
  // Dropping every column this build adds turns the database into one an older build made.
  for (const auto& c : HqAddedColumns())
    f.Hq(std::string("ALTER TABLE ") + c.table + " DROP COLUMN " + c.column);
  // A row that exists before start-up shows what the new column holds in old rows.
  f.Hq("INSERT INTO DOCSerials (CO, Branch, TxTp, DocNo, LineNo, SerialNo) VALUES ('01','000','POSASL','S1',1,'SN1')");
  ASSERT_EQ(Show({"01", "001"}), StartupResult::Ready);
  EXPECT_TRUE(ui.errors.empty());
  Strings added;
  for (const auto& l : LogTexts())
    if (l.rfind("HQ Database Column Added : ", 0) == 0) added.push_back(l.substr(27));
  EXPECT_EQ(added, (Strings{"DOCSizes.SourceBranch", "DOCSerials.SourceBranch", "DOCBins.SourceBranch",
                            "DOCDetLineDisp.SourceBranch", "DEBBRDispDet.FromBranch"}));
  for (const auto& c : HqAddedColumns())
    EXPECT_EQ(f.HqScalar(std::string("SELECT COUNT(*) FROM pragma_table_info('") + c.table + "') WHERE name = '" +
                         c.column + "'"),
              "1")
        << c.table;
  // In SQLite, concatenating with NULL yields NULL. A result of "[]" therefore shows the old row
  // holds an empty string, not NULL.
  EXPECT_EQ(f.HqScalar("SELECT '[' || SourceBranch || ']' FROM DOCSerials WHERE SerialNo = 'SN1'"), "[]");

  // Called again with every column present, it still succeeds and adds no log line.
  const size_t lines = ui.log.size();
  EXPECT_TRUE(sc_AddHqColumns(f.ctx));
  EXPECT_EQ(ui.log.size(), lines);
}

TEST_F(Program, AnHqDatabaseThatRefusesANewColumnStopsTheStartUpNamingTheStatement) {
  // Replacing the table with a view of the same name makes the ALTER TABLE fail. The message names
  // the column, then the statement, then the database's text, which mentions the view.
  f.Hq("DROP TABLE DEBBRDispDet; CREATE VIEW DEBBRDispDet AS SELECT 1 AS RecID");
  EXPECT_EQ(Show({"01", "001", "AUTO"}), StartupResult::Closed);
  EXPECT_TRUE(view.closed);
  EXPECT_FALSE(timer.enabled);
  ASSERT_EQ(ErrorNumbers(), Strings{"QHO000-022"});
  const std::string& m = ui.errors[0].message;
  EXPECT_EQ(m.rfind("HQ Database Column NOT ADDED: DEBBRDispDet.FromBranch\r"
                    "ALTER TABLE DEBBRDispDet ADD [FromBranch] TEXT NOT NULL DEFAULT '' COLLATE QTEXT\r",
                    0),
            0u)
      << m;
  EXPECT_NE(m.find("view"), std::string::npos) << m;
}

// The index an older HQ database lacks is added at start-up as the schema
// defines it, logged once; a second start finds it and adds nothing.
TEST_F(Program, AnOlderHqDatabaseGainsTheIndexesThisBuildReadsBy) {
  // Lists the index's columns in key order, joined by commas. An empty result means no such index
  // exists.
  auto columnsOf = [&](const std::string& index) {
    return f.HqScalar("SELECT group_concat(name, ',') FROM (SELECT name FROM pragma_index_info('" + index +
                      "') ORDER BY seqno)");
  };
  Strings schemaColumns, names;
  // The schema's columns are recorded before each index is dropped. The test can then show the
  // re-created index has the same columns.
  for (const auto& i : HqAddedIndexes()) {
    schemaColumns.push_back(columnsOf(i.name));
    names.push_back(std::string(i.table) + "." + i.name);
    f.Hq(std::string("DROP INDEX ") + i.name);
  }
  auto added = [&] {
    Strings v;
    for (const auto& l : LogTexts())
      if (l.rfind("HQ Database Index Added : ", 0) == 0) v.push_back(l.substr(26));
    return v;
  };
  ASSERT_EQ(Show({"01", "001"}), StartupResult::Ready);
  EXPECT_TRUE(ui.errors.empty());
  EXPECT_EQ(added(), names);
  for (size_t k = 0; k < HqAddedIndexes().size(); ++k) {
    EXPECT_FALSE(schemaColumns[k].empty());
    EXPECT_EQ(columnsOf(HqAddedIndexes()[k].name), schemaColumns[k]);
  }

  // The log still holds the first start's lines, so added() equal to names means the second start
  // logged none.
  ASSERT_EQ(Show({"01", "001"}), StartupResult::Ready);
  EXPECT_TRUE(ui.errors.empty());
  EXPECT_EQ(added(), names);
}

TEST_F(Program, AnHqDatabaseThatRefusesANewIndexStopsTheStartUpNamingTheStatement) {
  // A view in place of SvrTrig makes CREATE INDEX fail, which closes the window with QHO000-022.
  f.Hq("DROP TABLE SvrTrig; CREATE VIEW SvrTrig AS SELECT 1 AS RecID");
  EXPECT_EQ(Show({"01", "001", "AUTO"}), StartupResult::Closed);
  EXPECT_TRUE(view.closed);
  EXPECT_FALSE(timer.enabled);
  ASSERT_EQ(ErrorNumbers(), Strings{"QHO000-022"});
  const std::string& m = ui.errors[0].message;
  EXPECT_EQ(m.rfind("HQ Database Index NOT ADDED: SvrTrig.SvrTrig_Twins\r"
                    "CREATE INDEX IF NOT EXISTS SvrTrig_Twins ON SvrTrig "
                    "([Status], [CO], [TxTp], [DocNo], [Account], [StockCode])\r",
                    0),
            0u)
      << m;
  EXPECT_NE(m.find("view"), std::string::npos) << m;
}

TEST(HqColumns, SqlServerAddsTheIndexOnlyWhenItsCatalogueLacksIt) {
  // false selects the non-SQLite form. The index is created only if sys.indexes has no index of
  // that name on that table.
  EXPECT_EQ(HqAddIndexSQL(HqAddedIndexes().at(0), false),
            "IF NOT EXISTS (SELECT [name] FROM sys.indexes WHERE [name] = 'SvrTrig_Twins' AND [object_id] = "
            "OBJECT_ID('SvrTrig')) CREATE INDEX SvrTrig_Twins ON SvrTrig ([Status], [CO], [TxTp], [DocNo], [Account], "
            "[StockCode])");
}

TEST(HqColumns, SqlServerGetsATextColumnOfItsWidthBlankInEveryRow) {
  // The width 10 becomes VARCHAR(10). Unlike the SQLite form, there is no COLLATE clause.
  EXPECT_EQ(HqAddColumnSQL({"DOCBins", "SourceBranch", 10}, false),
            "ALTER TABLE DOCBins ADD [SourceBranch] VARCHAR(10) NOT NULL DEFAULT ''");
}

// --- the timer cycle ----------------------------------------------------------

TEST_F(Program, RunWindowIncludesBothEnds) {
  // Both ends count as inside. With start after end, or with an empty end, each tested time is
  // outside and the tick pauses.
  struct Case {
    std::string start, end, now;
    bool paused;
  } cases[] = {
      {"06:00:00", "18:00:00", "05:59:59", true},  {"06:00:00", "18:00:00", "18:00:01", true},
      {"06:00:00", "18:00:00", "06:00:00", false}, {"06:00:00", "18:00:00", "18:00:00", false},
      {"06:00:00", "18:00:00", "12:00:00", false}, {"18:00:00", "06:00:00", "20:00:00", true},
      {"18:00:00", "06:00:00", "03:00:00", true},  {"06:00:00", "", "12:00:00", true},
  };
  ASSERT_EQ(Show({"01", "001", "AUTO"}), StartupResult::Ready);
  for (const auto& c : cases) {
    f.ctx.StartTime = c.start;
    f.ctx.EndTime = c.end;
    // Fixes the clock to the case's time before each tick. The form stays Running and the next
    // interval is 30000 ms whether the tick paused or not.
    qplat::Clock::Instance().SetFixed("2024/03/07", c.now);
    ui.log.clear();
    form.MainTimerTimer();
    const std::string what = c.start + "-" + c.end + " at " + c.now;
    EXPECT_EQ(ui.Logged("Server Paused until : " + c.start), c.paused) << what;
    EXPECT_EQ(ui.Logged("Connecting to HQ Quenlor..."), !c.paused) << what;
    EXPECT_EQ(OutsideRunWindow(c.now, c.start, c.end), c.paused) << what;
    EXPECT_EQ(form.State(), ServerState::Running) << what;
    EXPECT_EQ(timer.interval, 30000) << what;
  }
}

TEST_F(Program, PausedTickProcessesNothing) {
  // A window from 18:00 to 06:00 pauses at any tested time, so the tick processes nothing.
  Common("UPDATE vcServices SET StartTime = '18:00:00', EndTime = '06:00:00'");
  const auto id = f.AddTrigger("ZZZZZZ");
  StartAndTick();
  EXPECT_EQ(f.Status(id), "0");
  // The stamp "[yyyy/mm/dd hh:mm:ss] " is 22 characters long.
  EXPECT_EQ(ui.log.back().substr(22), "Server Paused until : 18:00:00");
}

TEST_F(Program, TickProcessesTheBranchAndSetsTheLabels) {
  // ZZZZZZ matches no rule and is forced to status 9. A blank type gets status 5.
  const auto forced = f.AddTrigger("ZZZZZZ");
  const auto blank = f.AddTrigger("");
  qplat::Clock::Instance().SetFixed("2024/03/07", "10:11:12");
  StartAndTick();
  EXPECT_EQ(f.Status(forced), "9");
  EXPECT_EQ(f.Message(forced), "TxTp NOT Catered for in Service - Forced Status 9");
  EXPECT_EQ(f.Status(blank), "5");
  EXPECT_EQ(f.Message(blank), "Transaction Type is Blank");
  EXPECT_EQ(view.shown.lblTriggers, "Triggers Processed : 2");
  EXPECT_EQ(view.shown.lblBRConnected, "Last Connected to Branch : 2024/03/07  -  10:11:12");
  const Strings head = {"Connecting to HQ Quenlor...",  "HQ Host : hqhost",
                        "HQ Database hq.db",            "Connecting to HQ Quenlor...DONE",
                        "Connecting to HQVPN....DONE", "Login to System....",
                        "Login to System....DONE"};
  const Strings texts = LogTexts();
  ASSERT_GE(texts.size(), head.size() + 1);
  // The first log line is "Starting Server....", so the compared block starts one line later.
  EXPECT_EQ(Strings(texts.begin() + 1, texts.begin() + 1 + static_cast<long>(head.size())), head);
  // The HQ session is closed again after the tick.
  EXPECT_FALSE(f.ctx.vData.Quenlor.Connected());
  EXPECT_EQ(form.State(), ServerState::Running);
  EXPECT_EQ(timer.interval, 30000);

  // The next tick finds nothing new; the count runs on since Start.
  f.AddTrigger("YYYYYY");
  form.MainTimerTimer();
  EXPECT_EQ(view.shown.lblTriggers, "Triggers Processed : 3");
  ExpectNoPasswordShown();
}

TEST_F(Program, ZeroIntervalNeverFiresAgain) {
  // An interval of 0 leaves the timer unable to fire after the first tick.
  Common("UPDATE vcServices SET RunInterval0 = 0");
  StartAndTick();
  EXPECT_TRUE(ui.Logged("Login to System....DONE"));
  EXPECT_EQ(timer.interval, 0);
  EXPECT_FALSE(timer.WouldFire());
}

TEST_F(Program, MissingSystemUserHaltsUntilStopAndStart) {
  // Without the SYSTEM user, the login fails with QHO000-013. The form halts with the timer off
  // and Start disabled, so only Stop leads back.
  f.Hq("DELETE FROM SYSUser");
  const auto id = f.AddTrigger("ZZZZZZ");
  StartAndTick();
  EXPECT_EQ(ErrorNumbers(), Strings{"QHO000-013"});
  EXPECT_EQ(form.State(), ServerState::Halted);
  EXPECT_FALSE(timer.enabled);
  EXPECT_FALSE(view.shown.btnStartEnabled);
  EXPECT_EQ(f.Status(id), "0");

  form.btnStopClick();
  EXPECT_EQ(form.State(), ServerState::Idle);
  EXPECT_TRUE(view.shown.btnStartEnabled);
  EXPECT_TRUE(view.shown.btnCloseEnabled);
  // Once the user exists again, Stop then Start resumes the cycle, and the next tick processes the
  // waiting trigger.
  f.Hq("INSERT INTO SYSUser (UserCode, DefAccount) VALUES ('SYSTEM','CASH')");
  form.btnStartClick();
  EXPECT_EQ(form.State(), ServerState::Running);
  form.MainTimerTimer();
  EXPECT_EQ(f.Status(id), "9");
}

TEST_F(Program, HeadlessRetriesInsteadOfHalting) {
  // With retry set, the same failure keeps the form Running at RunInterval instead of halting. The
  // next tick succeeds once the user is back.
  form.SetRetryOnHalt(true);
  f.Hq("DELETE FROM SYSUser");
  const auto id = f.AddTrigger("ZZZZZZ");
  StartAndTick();
  EXPECT_EQ(ErrorNumbers(), Strings{"QHO000-013"});
  EXPECT_TRUE(ui.Logged("Server Halted : trying again in 30 Seconds"));
  EXPECT_EQ(form.State(), ServerState::Running);
  EXPECT_EQ(timer.interval, 30000);

  f.Hq("INSERT INTO SYSUser (UserCode, DefAccount) VALUES ('SYSTEM','CASH')");
  form.MainTimerTimer();
  EXPECT_EQ(f.Status(id), "9");
}

TEST_F(Program, HqLostBeforeATickHaltsWithTheConnectError) {
  ASSERT_EQ(Show({"01", "001", "AUTO"}), StartupResult::Ready);
  // The file is moved away after start-up, so the tick's connect fails and the form halts.
  f.ctx.vData.Quenlor.Disconnect();
  std::filesystem::rename(f.hqPath, f.hqPath + ".away");
  form.MainTimerTimer();
  ASSERT_EQ(ui.defaultErrors.size(), 1u);
  EXPECT_EQ(ui.defaultErrors[0].rfind("DataUMod.QuenlorConnect - Failed to connect to database [hq.db]. Reason: ", 0),
            0u);
  EXPECT_EQ(form.State(), ServerState::Halted);
  ExpectNoPasswordShown();
}

TEST_F(Program, HqUnreachableAtStartUpLeavesStartToRunFailingTicks) {
  // Start-up fails to connect and ends Unstarted and Idle. Start still works: the first tick fails
  // the same way and halts.
  f.ctx.vData.Quenlor.Disconnect();
  std::filesystem::rename(f.hqPath, f.hqPath + ".away");
  EXPECT_EQ(Show({"01", "001", "AUTO"}), StartupResult::Unstarted);
  EXPECT_EQ(ui.defaultErrors.size(), 1u);
  EXPECT_EQ(form.State(), ServerState::Idle);

  form.btnStartClick();
  EXPECT_EQ(view.shown.lblSvrStarted, "Server Started at : 2024/03/07  -  09:05:03");
  EXPECT_EQ(form.State(), ServerState::Running);
  form.MainTimerTimer();
  ASSERT_EQ(ui.defaultErrors.size(), 2u);
  EXPECT_EQ(ui.defaultErrors[1].rfind("DataUMod.QuenlorConnect - Failed to connect to database [hq.db]", 0), 0u);
  EXPECT_EQ(form.State(), ServerState::Halted);
}

TEST_F(Program, StopDuringATickStopsTheCycle) {
  const auto a = f.AddTrigger("ZZZZZZ");
  const auto b = f.AddTrigger("YYYYYY");
  // Stop is pressed while the first of two triggers is logged. The tick still processes both, and
  // only afterwards is the timer left off.
  ui.onLog = [&](const std::string& line) {
    if (line.find("1/2 : TxanType") != std::string::npos) form.btnStopClick();
  };
  StartAndTick();
  // The tick finishes its work, then the timer stays off.
  EXPECT_EQ(f.Status(a), "9");
  EXPECT_EQ(f.Status(b), "9");
  EXPECT_EQ(view.shown.lblTriggers, "Triggers Processed : 2");
  EXPECT_FALSE(timer.enabled);
  EXPECT_EQ(form.State(), ServerState::Idle);
  EXPECT_TRUE(view.shown.btnStartEnabled);
}

TEST_F(Program, TicksNeverNest) {
  f.AddTrigger("ZZZZZZ");
  int nestedCalls = 0;
  // Fires the timer from inside a running tick. The nested call must return at once with the state
  // still InTick and must not log in a second time.
  ui.onLog = [&](const std::string& line) {
    if (line.find("TxanType") == std::string::npos) return;
    // Stop, then Start, then the timer fires while the first tick still runs.
    form.btnStopClick();
    form.btnStartClick();
    ++nestedCalls;
    form.MainTimerTimer();
    EXPECT_EQ(form.State(), ServerState::InTick);
  };
  StartAndTick();
  EXPECT_EQ(nestedCalls, 1);
  EXPECT_EQ(ui.CountLogged("Login to System....DONE"), 1);
  // The Start pressed during the tick keeps the cycle going.
  EXPECT_EQ(form.State(), ServerState::Running);
  // The Start pressed inside the tick stands: the next tick is armed at the 1000 ms start delay.
  EXPECT_EQ(timer.interval, 1000);
  EXPECT_FALSE(view.shown.btnStartEnabled);
}

TEST_F(Program, CloseDuringATickWaitsForItsEnd) {
  const auto id = f.AddTrigger("ZZZZZZ");
  bool connectedAtClose = false;
  // Close pressed during the tick is refused while the tick runs, and the branch is still
  // connected. The view closes only after the tick ends, and then Common is closed too.
  ui.onLog = [&](const std::string& line) {
    if (line.find("TxanType") == std::string::npos) return;
    form.btnStopClick();
    form.btnCloseClick();
    connectedAtClose = f.ctx.vData.Branch.Connected();
    EXPECT_FALSE(view.closed);
  };
  StartAndTick();
  EXPECT_TRUE(connectedAtClose);
  EXPECT_TRUE(view.closed);
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_FALSE(f.ctx.vData.QuenlorCommon.Connected());
}

TEST_F(Program, CloseClosesEveryConnection) {
  ASSERT_EQ(Show({"01", "001"}), StartupResult::Ready);
  ASSERT_TRUE(f.ctx.vData.QuenlorCommon.Connected());
  ASSERT_TRUE(f.ctx.vData.Quenlor.Connected());  // reopened by the parameter load
  form.btnCloseClick();
  EXPECT_TRUE(view.closed);
  auto& d = f.ctx.vData;
  // Each of the six sessions must be closed after Close.
  for (auto* c : {&d.Quenlor, &d.Branch, &d.HQVPN, &d.BrVPN, &d.QuenlorCommon, &d.QuenlorLock})
    EXPECT_FALSE(c->Connected());
}

}  // namespace
