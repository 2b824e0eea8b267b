#pragma once
// The main window: header with the served branch, the log memo, the run labels,
// Start / Stop / Close and the status bar, bound to the server logic.
#include <QMainWindow>
#include <QTimer>
#include <string>
#include <vector>

#include "server/ServerForm.h"
#include "shell/SvrContext.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The window's QTimer behind the logic's timer interface. An interval of 0
// never fires (a QTimer with interval 0 would fire continuously).
class QtServerTimer : public qshell::ServerTimer {
 public:
  explicit QtServerTimer(QTimer& timer) : timer_(timer) {}
  void SetInterval(int64_t ms) override;
  int64_t Interval() const override { return interval_; }
  void SetEnabled(bool armed) override;
  bool Enabled() const override { return enabled_; }

 private:
  void Apply();
  QTimer& timer_;
  int64_t interval_ = 0;
  bool enabled_ = false;
};

class TfrmQHO000 : public QMainWindow, public qshell::MainFormView {
  Q_OBJECT
 public:
  // Headless: dialogs never wait, a tick that would halt tries again, and a
  // start-up that leaves the server unstarted ends the program.
  TfrmQHO000(qshell::SvrContext& ctx, bool headless, QWidget* parent = nullptr);

  // The command line and the program file; the start-up sequence runs once the
  // window is shown and the message loop runs.
  void SetCommandLine(std::vector<std::string> args, std::string exePath);
  // 0 normally; 1 when the start-up closed the program; 2 when a headless
  // start-up left the server unstarted.
  int ExitCode() const { return exitCode_; }
  bool Headless() const { return headless_; }
  qshell::ServerForm& Form() { return form_; }

  // Appends one log line to the memo; a memo of more than 2000 lines is
  // emptied first.
  void AppendMemoLine(const QString& line);
  int MemoLines() const;

  // MainFormView
  void Refresh(const qshell::MainFormTexts& texts) override;
  void ProcessMessages() override;
  void CloseWindow() override;

  QWidget* pnlMain = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* lblBranch = nullptr;
  QPlainTextEdit* memNotes = nullptr;
  QLabel* lblSvrStarted = nullptr;
  QLabel* lblBRConnected = nullptr;
  QLabel* lblTriggers = nullptr;
  QPushButton* btnStart = nullptr;
  QPushButton* btnStop = nullptr;
  QPushButton* btnClose = nullptr;
  QLabel* StatusPanels[3] = {};
  QTimer MainTimer;

 signals:
  // The start-up sequence has ended (whatever its result).
  void StartupFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormShow();
  template <class Fn>
  void Guarded(Fn&& fn);

  qshell::SvrContext& ctx_;
  bool headless_;
  QtServerTimer timer_;
  qshell::ServerForm form_;
  std::vector<std::string> args_;
  std::string exePath_;
  bool shown_ = false;
  int exitCode_ = 0;
};
