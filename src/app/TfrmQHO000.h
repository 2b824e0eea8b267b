#pragma once
// The main window: header with the served branch, the log memo, the run labels,
// Start / Stop / Close and the status bar, bound to the server logic.
#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <string>
#include <vector>

#include "ServerHost.h"
#include "server/ServerForm.h"
#include "shell/SvrContext.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmQHO000 : public QMainWindow, public qserver::MainFormView {
  Q_OBJECT
  // First: MainTimer refers to its timer.
  ServerHost host_;

 public:
  // Headless: dialogs never wait, a tick that would halt tries again, and a
  // start-up that leaves the server unstarted ends the program.
  TfrmQHO000(qshell::SvrContext& ctx, bool headless, QWidget* parent = nullptr);

  // The command line and the program file; the start-up sequence runs once the
  // window is shown and the message loop runs.
  void SetCommandLine(std::vector<std::string> args, std::string exePath);
  // 0 normally; 1 when the start-up closed the program; 2 when a headless
  // start-up left the server unstarted.
  int ExitCode() const { return host_.ExitCode(); }
  bool Headless() const { return host_.Headless(); }
  qserver::ServerForm& Form() { return host_.Form(); }
  ServerHost& Host() { return host_; }

  // Appends one log line to the memo; a memo of more than 2000 lines is
  // emptied first. On screen the lines wait for the next memo update (a few
  // a second, and whenever the logic refreshes the window), so a burst of log
  // lines is laid out and painted once, not line by line.
  void AppendMemoLine(const QString& line);
  // The memo's lines, those still waiting included.
  int MemoLines() const;
  // Shows the waiting lines now.
  void FlushMemo();

  // MainFormView
  void Refresh(const qserver::MainFormTexts& texts) override;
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
  QTimer& MainTimer;

 signals:
  // The start-up sequence has ended (whatever its result).
  void StartupFinished();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  bool shown_ = false;
  // The memo's lines not shown yet, each as the memo shows it; when memoClear_
  // is set the memo is emptied before they are added.
  QStringList memoPending_;
  bool memoClear_ = false;
  int memoLines_ = 0;
  QTimer memoTimer_;
};
