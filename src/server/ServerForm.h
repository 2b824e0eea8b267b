#pragma once
// The main window's logic: the start-up sequence, Start, Stop and Close, and the
// timer cycle. The window binds its controls to this class; tests drive it with
// a fake timer and a recording view, without a display.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/PairLock.h"
#include "shell/SvrContext.h"

namespace qserver {

using qshell::SvrContext;
using qshell::UiSink;

// The window's timer. Armed with an interval of 0 it never fires.
class ServerTimer {
 public:
  virtual ~ServerTimer() = default;
  virtual void SetInterval(int64_t ms) = 0;
  virtual int64_t Interval() const = 0;
  virtual void SetEnabled(bool armed) = 0;
  virtual bool Enabled() const = 0;
};

// The texts and button states the logic sets on the main window; the design
// texts are the window's initial state.
struct MainFormTexts {
  std::string lblBranch = "Branch";
  std::string lblSvrStarted = "Server Started at : 2222/22/22    xx:xx:xx";
  std::string lblBRConnected = "Last Connected to Branch : 2222/22/22    xx:xx:xx";
  std::string lblTriggers = "Triggers Processed : 00";
  std::array<std::string, 3> StatusPanels{"QHO000", "Interval : 999 secs", "Version : 9.9.9.1"};
  bool btnStartEnabled = true;
  bool btnCloseEnabled = true;
};

// What the logic asks of the window besides the log and the dialogs (UiSink).
class MainFormView {
 public:
  virtual ~MainFormView() = default;
  // Shows the current texts and button states.
  virtual void Refresh(const MainFormTexts& texts) = 0;
  // Lets the window process pending messages (repaint, clicks).
  virtual void ProcessMessages() = 0;
  // Closes the window, which ends the program; the window asks QueryClose first.
  virtual void CloseWindow() = 0;
};

enum class ServerState { Idle, Running, InTick, Halted };

// How the start-up sequence ended.
enum class StartupResult {
  Ready,      // completed; the cycle runs when "AUTO" started it
  Unstarted,  // ended early with the window open (a raised error, "QHO000-004", the parameter load)
  Closed,     // a failure that closes the program
};

class ServerForm {
 public:
  ServerForm(SvrContext& ctx, ServerTimer& timer, MainFormView& view);

  // Headless: no one can press Stop and Start, so a tick that would halt the
  // server arms the timer again for the next interval.
  void SetRetryOnHalt(bool on) { retryOnHalt_ = on; }

  // The start-up sequence of the window's show event. args[0] is the program,
  // args[1..3] the company, the branch and "AUTO".
  StartupResult FormShow(const std::vector<std::string>& args, const std::string& exePath);
  // Closes the connections; the window is going away.
  void FormClose();
  void btnStartClick();
  void btnStopClick();
  void btnCloseClick();
  // One server cycle. A call while the start-up or another tick runs (a modal
  // dialog's event loop, a Start after Stop during a tick) does nothing: the
  // timer stays as it is and fires again later.
  void MainTimerTimer();
  // The window asks before closing (Close, the title bar, a signal): true when
  // it may close now. While the start-up or a tick runs the answer is false and
  // the window is closed when it ends.
  bool QueryClose();

  bool GetServiceSettings();
  bool GetBranchNames();
  bool GetOnlineBranchInfo();

  ServerState State() const;
  const MainFormTexts& Texts() const { return texts_; }
  const std::string& sSvrAuto() const { return sSvrAuto_; }
  bool ClosePending() const { return closePending_; }

 private:
  enum class Step { Continue, Unstarted, Closed };
  Step StartupSteps(const std::vector<std::string>& args, const std::string& exePath);
  void RunTick();
  void Halt();
  void SetButtons(bool enabled);
  void Refresh();
  void FinishBusy();
  bool TakePairLock();
  bool HoldHQAppLock(const std::string& routine);
  std::string AlreadyRunningText() const;

  SvrContext& ctx_;
  ServerTimer& timer_;
  MainFormView& view_;
  MainFormTexts texts_;
  std::string sSvrAuto_;
  bool retryOnHalt_ = false;
  bool cycleOn_ = false;  // between Start and Stop
  bool busy_ = false;     // the start-up or a tick is running
  bool inTick_ = false;
  bool closePending_ = false;
  // Held from the start-up until the window goes; the system drops it when the
  // process ends in any way.
  qplat::PairFileLock pairLock_;
};

// "Interval: 30 Seconds" for 30000 ms.
std::string IntervalText(int64_t runIntervalMs);
// True when a "HH:mm:ss" time lies outside the run window (ends included in it).
bool OutsideRunWindow(const std::string& now, const std::string& startTime, const std::string& endTime);

}  // namespace qserver
