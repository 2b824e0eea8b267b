#pragma once
// The server logic in the message loop, with or without a window: the timer,
// the start-up sequence once the loop runs, Close and the exit code. Headless
// it is all there is, so nothing is laid out or painted for a log no one sees;
// with a display the main window shows it.
#include <QObject>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "QtUi.h"
#include "server/ServerForm.h"
#include "shell/SvrContext.h"

class TfrmQHO000;

// The QTimer behind the logic's timer interface. An interval of 0 never fires
// (a QTimer with interval 0 would fire continuously).
class QtServerTimer : public qserver::ServerTimer {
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

class ServerHost : public QObject, public qserver::MainFormView {
  Q_OBJECT
 public:
  // Headless: dialogs never wait, a tick that would halt tries again, and a
  // start-up that leaves the server unstarted ends the program.
  ServerHost(qshell::SvrContext& ctx, bool headless);

  // The window that shows the server's texts and closes for it; none headless.
  void SetDisplay(qserver::MainFormView* display) { display_ = display; }
  void SetCommandLine(std::vector<std::string> args, std::string exePath);
  // Runs the start-up sequence from the message loop.
  void Start();
  // Close, as the window's or a signal's: false while the start-up or a tick
  // runs, which closes when it ends.
  bool TryClose();
  bool IsClosed() const { return closed_; }

  // 0 normally; 1 when the start-up closed the program; 2 when a headless
  // start-up left the server unstarted.
  int ExitCode() const { return exitCode_; }
  bool Headless() const { return headless_; }
  qserver::ServerForm& Form() { return form_; }

  // No exception may cross the event loop: what the logic did not handle goes
  // to the default error box, as any raised error does.
  template <class Fn>
  void Guarded(Fn&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      if (ctx_.Ui) ctx_.Ui->ShowDefaultError(e.what());
    }
  }

  // MainFormView
  void Refresh(const qserver::MainFormTexts& texts) override;
  void ProcessMessages() override;
  void CloseWindow() override;

  QTimer MainTimer;

 signals:
  // The start-up sequence has ended (whatever its result).
  void StartupFinished();
  // The server has closed its connections; the program ends.
  void Closed();

 private:
  void FormShow();

  qshell::SvrContext& ctx_;
  bool headless_;
  QtServerTimer timer_;
  qserver::ServerForm form_;
  qserver::MainFormView* display_ = nullptr;
  std::vector<std::string> args_;
  std::string exePath_;
  bool closed_ = false;
  int exitCode_ = 0;
};

// The program's parts: headless the host alone, its log on standard output and
// no widget at all; with a display the main window and the host inside it.
class ServerProgram {
 public:
  ServerProgram(qshell::SvrContext& ctx, bool headless);
  ~ServerProgram();

  // Shows the window, or starts the host headless; the start-up sequence runs
  // once the message loop does.
  void Launch(std::vector<std::string> args, std::string exePath);
  ServerHost& Host() { return *host_; }
  TfrmQHO000* Window() { return window_.get(); }

 private:
  qshell::SvrContext& ctx_;
  std::unique_ptr<TfrmQHO000> window_;
  std::unique_ptr<ServerHost> ownHost_;
  ServerHost* host_;
  std::unique_ptr<QtUi> ui_;
};
