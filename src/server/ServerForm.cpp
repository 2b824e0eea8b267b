/*
 * Runs the main window's logic. FormShow performs the start-up once: it reads the command-line
 * arguments and takes the file lock for the company/branch pair, then reads the configuration and
 * the Common database settings, connects to HQ and holds the application lock, and finally sets
 * the branch label and loads the parameters. Start arms a one-second timer, and each tick runs
 * RunTick, which re-arms the timer at RunInterval. busy_ blocks re-entry during the start-up and
 * each tick, including re-entry through ProcessMessages and modal dialogs. QueryClose postpones a
 * close asked for meanwhile until FinishBusy. cycleOn_ separates Start from Stop, so a tick that
 * ends after Stop leaves the timer off, and Halt stops it or retries when SetRetryOnHalt is on.
 */
#include "server/ServerForm.h"

#include <filesystem>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/DataUMod.h"
#include "server/HqColumns.h"
#include "server/ServerLock.h"
#include "server/SysConfig.h"
#include "server/SysControl.h"
#include "shell/SysGen.h"
#include "server/SysLoadParams.h"

namespace qserver {

// What the driver takes from the shell beyond its context.
using qshell::OnlineBranchRec;
using qshell::sdm_GetMacAddress;
using qshell::sdm_GetVolumeSerial;
using qshell::sg_LocalDate;
using qshell::sg_Time;

using qplat::Q;
using qplat::Trim;

// Integer division drops the remainder: 30000 gives "Interval: 30 Seconds" and 1500 gives
// "Interval: 1 Seconds".
std::string IntervalText(int64_t runIntervalMs) {
  return "Interval: " + std::to_string(runIntervalMs / 1000) + " Seconds";
}

// This is a plain string comparison, which orders zero-padded "HH:mm:ss" texts correctly. With a
// window of "08:00:00" to "17:00:00", "07:59:59" is outside, while "08:00:00" and "17:00:00" are
// inside.
bool OutsideRunWindow(const std::string& now, const std::string& startTime, const std::string& endTime) {
  return now < startTime || now > endTime;
}

ServerForm::ServerForm(SvrContext& ctx, ServerTimer& timer, MainFormView& view)
    : ctx_(ctx), timer_(timer), view_(view) {}

// The checks run in priority order. A running tick reports InTick even though RunTick disarms the
// timer first. A cycle that is still on with the timer off, as Halt leaves it, is Halted.
ServerState ServerForm::State() const {
  if (inTick_) return ServerState::InTick;
  if (timer_.Enabled()) return ServerState::Running;
  if (cycleOn_) return ServerState::Halted;
  return ServerState::Idle;
}

void ServerForm::Refresh() { view_.Refresh(texts_); }

// Start and Close share one enabled state: btnStartClick clears both, and Stop sets both again.
void ServerForm::SetButtons(bool enabled) {
  texts_.btnStartEnabled = enabled;
  texts_.btnCloseEnabled = enabled;
  Refresh();
}

StartupResult ServerForm::FormShow(const std::vector<std::string>& args, const std::string& exePath) {
  // busy_ covers the whole sequence, so a timer tick fired from a dialog's event loop returns at
  // once, and a close request is only noted.
  busy_ = true;
  Step step;
  try {
    step = StartupSteps(args, exePath);
  } catch (const std::exception& e) {
    // A connect routine that raises, or the parameter load after its own
    // dialog: the window stays open and nothing further of the start-up runs.
    if (ctx_.Ui) ctx_.Ui->ShowDefaultError(e.what());
    // A raised error leaves the window open and skips the rest of the start-up, unlike the
    // failures that return Closed.
    step = Step::Unstarted;
  }
  busy_ = false;
  // A Closed step closes the window at once, so a pending close request needs no separate handling
  // here.
  if (step == Step::Closed) {
    view_.CloseWindow();
    return StartupResult::Closed;
  }
  // Honours a close that was requested while the start-up was running.
  FinishBusy();
  return step == Step::Continue ? StartupResult::Ready : StartupResult::Unstarted;
}

ServerForm::Step ServerForm::StartupSteps(const std::vector<std::string>& args, const std::string& exePath) {
  // Formats are fixed in code (yyyy/mm/dd, HH:mm:ss, "."), whatever the locale.
  if (!exePath.empty()) {
    const std::filesystem::path p(exePath);
    // ExeDir keeps a trailing "/": "/opt/q/server" gives "/opt/q/" and ExeName "server".
    ctx_.ExeDir = p.parent_path().string() + "/";
    ctx_.ExeName = p.filename().string();
  }
  ctx_.MacAddress = sdm_GetMacAddress();
  ctx_.MacID = sdm_GetVolumeSerial();
  ctx_.SvrUser = "HQSVR";
  ctx_.LocDBConnector = "MSOLEDBSQL";
  sg_CreateWorkObjects(ctx_);

  ctx_.con_DefCO.clear();
  ctx_.con_DefBranch.clear();
  sSvrAuto_.clear();
  // Argument positions 1, 2 and 3 fill company, branch and sSvrAuto_. A blank or whitespace-only
  // argument leaves its target empty, and a non-blank one is stored untrimmed.
  std::string* targets[] = {&ctx_.con_DefCO, &ctx_.con_DefBranch, &sSvrAuto_};
  // Fewer arguments are allowed: {"prog", "01"} sets only the company, and the missing branch then
  // closes the program.
  for (size_t i = 1; i <= 3 && i < args.size(); ++i)
    if (!Trim(args[i]).empty()) *targets[i - 1] = args[i];

  if (Trim(ctx_.con_DefCO).empty()) {
    sg_ShowError(ctx_, "QHO000-001",
                 std::string("Parameter for Company Code MISSING") + "\r" + " con_DefCO = " + ctx_.con_DefCO + "\r" +
                     " con_DefBranch " + ctx_.con_DefBranch + "\r" + " sSvrAuto = " + sSvrAuto_,
                 "MAIN000", "FormShow");
    return Step::Closed;
  }
  // A missing branch shows its own code only: the company-code dialog would
  // name the wrong argument.
  if (Trim(ctx_.con_DefBranch).empty()) {
    sg_ShowError(ctx_, "QHO000-002", "Parameter for Branch Code MISSING", "MAIN000", "FormShow");
    return Step::Closed;
  }
  // Before any database is touched: a second server for the pair would double
  // every document and posting it takes from the first.
  if (!TakePairLock()) return Step::Closed;
  // The configuration supplies the Common host and database names, so it must be read before
  // CommonConnect.
  if (!sg_ReadConfig(ctx_)) {
    sg_ShowError(ctx_, "QHO000-003",
                 std::string("Configuration File NOT FOUND or NOT READABLE") + "\r" + ctx_.ConfigDir +
                     kConfigFileName,
                 "MAIN000", "FormShow");
    return Step::Closed;
  }
  if (!CommonConnect(ctx_)) {
    sg_ShowError(ctx_, "QHO000-003",
                 std::string("Error Connecting to Common Database") + "\r" + "Host : " + ctx_.CommonHost + "\r" +
                     "Database : " + ctx_.CommonDBName,
                 "MAIN000", "FormShow");
    return Step::Closed;
  }
  ctx_.PrgVersion = sm_Version(ctx_);
  // Loads RemDBConnector and the LocDB fields from vcServices; the HQ connect error below reports
  // the LocDBDBase set here.
  if (!GetServiceSettings()) return Step::Closed;
  // Of the database steps, only this failure leaves the window open.
  if (!QuenlorConnect(ctx_)) {
    sg_ShowError(ctx_, "QHO000-004", "Database Connection Error: " + ctx_.LocDBDBase, "QHO000", "FormShow");
    return Step::Unstarted;
  }
  // This check must follow GetServiceSettings, because HoldHQAppLock decides by the RemDBConnector
  // read there.
  if (!HoldHQAppLock("FormShow")) return Step::Closed;
  if (!sc_AddHqColumns(ctx_)) return Step::Closed;
  if (!sc_AddHqIndexes(ctx_)) return Step::Closed;

  GetBranchNames();
  par_LoadParameters(ctx_, ctx_.con_DefCO, ctx_.con_DefBranch);
  // RunInterval is in milliseconds, so a stored 30 seconds shows as "Interval: 30 Seconds".
  texts_.StatusPanels[1] = IntervalText(ctx_.RunInterval);
  texts_.StatusPanels[2] = ctx_.PrgVersion;
  Refresh();
  // The comparison is exact, so "auto" does not start the cycle. btnStartClick runs while busy_ is
  // still set, so a tick that fires before FormShow returns does nothing.
  if (sSvrAuto_ == "AUTO") btnStartClick();
  return Step::Continue;
}

std::string ServerForm::AlreadyRunningText() const {
  return "Head Office Server ALREADY RUNNING for Company: " + ctx_.con_DefCO + "/" + ctx_.con_DefBranch;
}

bool ServerForm::TakePairLock() {
  // A configured RuntimeDir takes precedence over the platform's runtime folder.
  const std::string folder = ctx_.RuntimeDir.empty() ? qplat::RuntimeFolder() : ctx_.RuntimeDir;
  switch (pairLock_.Take(folder, ctx_.con_DefCO, ctx_.con_DefBranch)) {
    case qplat::PairFileLock::Result::Taken:
      return true;
    case qplat::PairFileLock::Result::Held:
      // Another process holds the pair's lock file. The holder's process id is added to the dialog
      // only when the lock reports one.
      sg_ShowError(ctx_, "QHO000-020",
                   AlreadyRunningText() + "\r" + "Lock File : " + pairLock_.Path() +
                       (pairLock_.HolderPid().empty() ? "" : "\r" + std::string("Held by Process : ") +
                                                                 pairLock_.HolderPid()),
                   "MAIN000", "FormShow");
      return false;
    case qplat::PairFileLock::Result::Unavailable:
      break;
  }
  // Without the lock nothing stops a second server: refuse rather than run unguarded.
  sg_ShowError(ctx_, "QHO000-020",
               "Lock File NOT AVAILABLE for Company: " + ctx_.con_DefCO + "/" + ctx_.con_DefBranch + "\r" +
                   "Lock File : " + pairLock_.Path() + "\r" + pairLock_.Error(),
               "MAIN000", "FormShow");
  return false;
}

bool ServerForm::HoldHQAppLock(const std::string& routine) {
  // The embedded engine's files are this machine's, which the lock file guards.
  if (qplat::SameText(Trim(ctx_.RemDBConnector), "SQLITE")) return true;
  auto& c = ctx_.vData.QuenlorLock;
  // The dedicated lock connection is opened only when it is closed, so a session that already
  // holds the lock keeps it across ticks.
  if (!c.Connected()) QuenlorLockConnect(ctx_);
  const std::string resource = qplat::PairLockName(ctx_.con_DefCO, ctx_.con_DefBranch);
  // Only Refused fails; Held and NotSqlServer both let the server go on.
  if (sl_HoldAppLock(c, resource) != AppLockState::Refused) return true;
  sg_ShowError(ctx_, "QHO000-021",
               AlreadyRunningText() + "\r" + "Application Lock : " + resource + "\r" + "HQ Database : " +
                   ctx_.LocDBDBase,
               "QHO000", routine);
  return false;
}

bool ServerForm::GetServiceSettings() {
  try {
    auto rs = ctx_.vData.QuenlorCommon.Query(std::string("SELECT * FROM vcServices WITH (NOLOCK) ") +
                                             " WHERE [SvrName] = " + Q(ctx_.SvrUser) + " AND [DefCO] = " +
                                             Q(ctx_.con_DefCO) + " AND [DefBranch] = " + Q(ctx_.con_DefBranch));
    if (rs.Eof()) {
      sg_ShowError(ctx_, "QHO000-007",
                   "Head Office Service Settings NOT FOUND for Company: " + ctx_.con_DefCO + "/" + ctx_.con_DefBranch,
                   "QHO000", "GetServiceSettings");
      return false;
    }
    // Every field below comes from the first row found, read by column name.
    auto text = [&](const char* name) { return rs.FieldByName(name).AsString(); };
    ctx_.RemDBConnector = text("RemDBConnector");
    ctx_.LocDBConnector = text("LocDBConnector");
    ctx_.LocDBHost = text("LocDBHost");
    ctx_.LocDBDBase = text("LocDBDBase");
    ctx_.LocDBUser = text("LocDBUser");
    ctx_.LocDBPswd = text("LocDBPswd");
    ctx_.StartTime = text("StartTime");
    ctx_.EndTime = text("EndTime");
    // The column holds seconds: 30 becomes 30000 ms.
    ctx_.RunInterval = rs.FieldByName("RunInterval0").AsInteger() * 1000;
    ctx_.DefCO = text("DefCO");
    ctx_.DefBranch = text("DefBranch");
    ctx_.AppType = text("AppType");
    ctx_.AppID = rs.FieldByName("AppID").AsInteger();
    ctx_.AppName = text("AppName");
    ctx_.AppActive = text("AppActive");
    ctx_.StoreURL = text("StoreURL");
    ctx_.OAuthConsumerKey = text("OAuthConsumerKey");
    ctx_.OAuthConsumerSecret = text("OAuthConsumerSecret");
    ctx_.FileURL = text("FileURL");
    ctx_.FileLocation = text("FileLocation");
    ctx_.FTPHost = text("FTPHost");
    ctx_.FTPUsername = text("FTPUsername");
    ctx_.FTPPassword = text("FTPPassword");
    ctx_.FTPPort = rs.FieldByName("FTPPort").AsInteger();
  } catch (const qdb::DbError& e) {
    sg_ShowError(ctx_, "QHO000-008", std::string("SQL Error on Table: vcServices :-") + "\r" + e.what(), "QHO000",
                 "GetServiceSettings");
    return false;
  }

  try {
    // This only checks that a vcSettings row exists for the HQ database named in the service
    // settings.
    auto rs = ctx_.vData.QuenlorCommon.Query(std::string("SELECT [RecID] FROM vcSettings  WITH (NOLOCK) ") +
                                             " WHERE [DBDBase] = " + Q(ctx_.LocDBDBase));
    if (rs.Eof()) {
      sg_ShowError(ctx_, "QHO000-009", "NO Head Office Settings Loaded on Common Settings File", "QHO000",
                   "GetServiceSettings");
      return false;
    }
    return true;
  } catch (const qdb::DbError& e) {
    sg_ShowError(ctx_, "QHO000-010", std::string("SQL Error on Table: vcSettings :-") + "\r" + e.what(), "QHO000",
                 "GetServiceSettings");
    return true;
  }
}

bool ServerForm::GetBranchNames() {
  try {
    auto rs = ctx_.vData.Quenlor.Query(std::string("SELECT [BRName], [ShortName] ") +
                                       " FROM SysBranch WITH (NOLOCK) " + " WHERE [CO] = " + Q(ctx_.con_DefCO) +
                                       " AND [Branch] = " + Q(ctx_.con_DefBranch));
    if (rs.Eof()) return true;
    const std::string shortName = rs.FieldByName("ShortName").AsString();
    // A blank or whitespace-only ShortName falls back to the full BRName.
    texts_.lblBranch = Trim(shortName).empty() ? rs.FieldByName("BRName").AsString() : shortName;
    Refresh();
  } catch (const qdb::DbError& e) {
    sg_ShowError(ctx_, "QHO000-012", std::string("SQL Error on Table: SysBranch :-") + "\r" + e.what(), "QHO000",
                 "GetBranchNames");
  }
  // This also runs after an SQL error on the branch name.
  GetOnlineBranchInfo();
  // The parameter load that follows opens it again.
  ctx_.vData.Quenlor.Disconnect();
  return true;
}

bool ServerForm::GetOnlineBranchInfo() {
  // The record is reset first, so when no branch is online its fields stay empty.
  ctx_.OnlineBranch = OnlineBranchRec{};
  try {
    auto rs = ctx_.vData.Quenlor.Query(std::string("SELECT * FROM SysBranch WITH (NOLOCK) ") + " WHERE [Online] = " +
                                       Q("Y"));
    if (!rs.Eof()) {
      ctx_.OnlineBranch.Online = rs.FieldByName("Online").AsString();
      ctx_.OnlineBranch.CO = rs.FieldByName("CO").AsString();
      ctx_.OnlineBranch.Branch = rs.FieldByName("Branch").AsString();
      ctx_.OnlineBranch.BRName = rs.FieldByName("BRName").AsString();
    }
    return true;
  } catch (const qdb::DbError& e) {
    sg_ShowError(ctx_, "QHO000-016", std::string("SQL Error on Table: SysBranch :-") + "\r" + e.what(), "QHO000",
                 "GetOnlineBranchInfo");
    return false;
  }
}

void ServerForm::FormClose() {
  // The timer is disarmed and cycleOn_ cleared before disconnecting, so neither a tick nor Halt's
  // retry can run on closed connections.
  timer_.SetEnabled(false);
  cycleOn_ = false;
  auto& d = ctx_.vData;
  for (qdb::DbConnection* c : {&d.Quenlor, &d.Branch, &d.HQVPN, &d.BrVPN, &d.QuenlorCommon, &d.QuenlorLock})
    c->Disconnect();
}

void ServerForm::btnStartClick() {
  sg_Log(ctx_, "Starting Server....");
  std::string date;
  try {
    // sg_Date takes the date from HQ, which can raise when HQ cannot be reached.
    date = sg_Date(ctx_);
  } catch (const std::exception& e) {
    // HQ unreachable: the label takes the local date and the ticks report the
    // failed connection, as they do for an HQ that goes away later.
    sg_Log(ctx_, std::string("HQ Date not available : ") + e.what());
    date = sg_LocalDate();
  }
  texts_.lblSvrStarted = "Server Started at : " + date + "  -  " + sg_Time();
  cycleOn_ = true;
  texts_.btnStartEnabled = false;
  texts_.btnCloseEnabled = false;
  // The timer is disarmed before the interval changes. The first tick comes one second after
  // Start, and RunTick then switches to RunInterval.
  timer_.SetEnabled(false);
  timer_.SetInterval(1000);
  ctx_.TriggerCount = 0;
  texts_.lblTriggers = "Triggers Processed : 0";
  timer_.SetEnabled(true);
  Refresh();
}

void ServerForm::btnStopClick() {
  // A tick that is running finishes and does not arm the timer again.
  cycleOn_ = false;
  timer_.SetEnabled(false);
  view_.ProcessMessages();
  // Buttons come back only after pending messages are handled. A Stop pressed inside a tick's
  // ProcessMessages re-enables them while that tick is still running.
  SetButtons(true);
}

void ServerForm::btnCloseClick() {
  // CloseWindow asks QueryClose, so a close during the start-up or a tick is only noted and is
  // carried out by FinishBusy.
  view_.ProcessMessages();
  view_.CloseWindow();
}

bool ServerForm::QueryClose() {
  if (busy_) {
    // Noted here and acted on when the running start-up or tick ends.
    closePending_ = true;
    return false;
  }
  return true;
}

void ServerForm::FinishBusy() {
  // A close can only be carried out once nothing is running.
  if (closePending_ && !busy_) {
    closePending_ = false;
    view_.CloseWindow();
  }
}

void ServerForm::MainTimerTimer() {
  // Returns without touching the timer, which stays armed and fires again.
  if (busy_) return;
  busy_ = inTick_ = true;
  try {
    RunTick();
  } catch (const std::exception& e) {
    if (ctx_.Ui) ctx_.Ui->ShowDefaultError(e.what());
    // An error raised anywhere in the tick shows a dialog and stops the timer, or schedules a
    // retry.
    Halt();
  }
  busy_ = inTick_ = false;
  Refresh();
  FinishBusy();
}

void ServerForm::Halt() {
  timer_.SetEnabled(false);
  // The retry reuses the interval RunTick set at its start: with RunInterval 30000, the next
  // attempt comes 30 seconds later. After Stop, cycleOn_ is false and nothing is re-armed.
  if (retryOnHalt_ && cycleOn_) {
    sg_Log(ctx_, "Server Halted : trying again in " + std::to_string(ctx_.RunInterval / 1000) + " Seconds");
    timer_.SetEnabled(true);
  }
}

void ServerForm::RunTick() {
  // Disarms first so the timer cannot fire again during a long tick, and replaces the start-up's
  // one-second interval with RunInterval.
  timer_.SetEnabled(false);
  timer_.SetInterval(ctx_.RunInterval);
  view_.ProcessMessages();

  // Arms the timer for the next tick unless Stop was pressed meanwhile; a
  // Start pressed after that Stop has armed it already.
  auto rearm = [&] {
    if (cycleOn_ && !timer_.Enabled()) timer_.SetEnabled(true);
  };

  // Outside the window the tick only logs and re-arms, without connecting to anything.
  if (OutsideRunWindow(sg_Time(), ctx_.StartTime, ctx_.EndTime)) {
    sg_Log(ctx_, "Server Paused until : " + ctx_.StartTime);
    rearm();
    view_.ProcessMessages();
    return;
  }

  sg_Log(ctx_, "Connecting to HQ Quenlor...");
  sg_Log(ctx_, "HQ Host : " + ctx_.LocDBHost);
  sg_Log(ctx_, "HQ Database " + ctx_.LocDBDBase);
  // The HQ connection is opened on every tick, because the end of each tick closes it.
  if (!QuenlorConnect(ctx_)) {
    sg_ShowError(ctx_, "QHO000-005", "Database Connection Error : " + ctx_.LocDBDBase, "QHO000", "MainTimerTimer");
    Halt();
    return;
  }
  // The lock is checked again on every tick: sl_HoldAppLock takes it again when the lock session
  // was lost and re-established.
  if (!HoldHQAppLock("MainTimerTimer")) {
    Halt();
    return;
  }
  sg_Log(ctx_, "Connecting to HQ Quenlor...DONE");
  sg_Log(ctx_, "Connecting to HQVPN....DONE");
  sg_Log(ctx_, "Login to System....");
  // GetSystemUser stores the SYSTEM user's DefCashAccount in the context.
  if (!GetSystemUser(ctx_)) {
    Halt();
    return;
  }
  sg_Log(ctx_, "Login to System....DONE");
  sc_ProcessBranches(ctx_);

  texts_.lblTriggers = "Triggers Processed : " + std::to_string(ctx_.TriggerCount);
  texts_.lblBRConnected = "Last Connected to Branch : " + ctx_.LastBranchDate + "  -  " + ctx_.LastBranchTime;
  Refresh();
  view_.ProcessMessages();

  // Only Quenlor and HQVPN are closed. QuenlorLock stays connected, so its session keeps the
  // application lock until FormClose.
  ctx_.vData.Quenlor.Disconnect();
  ctx_.vData.HQVPN.Disconnect();
  rearm();
  view_.ProcessMessages();
}

}  // namespace qserver
