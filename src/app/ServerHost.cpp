/*
 * Connects the server logic to Qt. QtServerTimer maps the logic's interval and enabled flag onto
 * one QTimer. ServerHost runs the start-up from the event loop, passes each timer tick through
 * Guarded, and keeps the closed state and the exit code. ServerProgram builds either a headless
 * host with its own QtUi or a main window that contains the host, and puts its QtUi into the
 * shared context.
 */
#include "ServerHost.h"

#include <QCoreApplication>
#include <iostream>

#include "TfrmQHO000.h"

void QtServerTimer::SetInterval(int64_t ms) {
  interval_ = ms;
  // A new interval on a disarmed timer is only stored; SetEnabled applies it later.
  if (enabled_) Apply();
}

void QtServerTimer::SetEnabled(bool armed) {
  enabled_ = armed;
  Apply();
}

void QtServerTimer::Apply() {
  // QTimer takes an int, so the interval is clamped: 5000000000 ms becomes 2147483647. An interval
  // of 0 or less stops the timer.
  if (enabled_ && interval_ > 0)
    timer_.start(static_cast<int>(std::min<int64_t>(interval_, INT32_MAX)));
  else
    timer_.stop();
}

ServerHost::ServerHost(qshell::SvrContext& ctx, bool headless)
    : ctx_(ctx), headless_(headless), timer_(MainTimer), form_(ctx, timer_, *this) {
  // The tick runs inside Guarded, so an exception from MainTimerTimer becomes an error box and
  // does not leave the event loop.
  connect(&MainTimer, &QTimer::timeout, this, [this] { Guarded([this] { form_.MainTimerTimer(); }); });
  form_.SetRetryOnHalt(headless_);
}

void ServerHost::SetCommandLine(std::vector<std::string> args, std::string exePath) {
  args_ = std::move(args);
  exePath_ = std::move(exePath);
}

void ServerHost::Start() {
  // Queued, so FormShow runs only once the loop is running, not inside Start.
  QMetaObject::invokeMethod(this, [this] { FormShow(); }, Qt::QueuedConnection);
}

void ServerHost::FormShow() {
  qserver::StartupResult result = qserver::StartupResult::Unstarted;
  Guarded([&] { result = form_.FormShow(args_, exePath_); });
  if (result == qserver::StartupResult::Closed) {
    exitCode_ = 1;
  } else if (headless_ && !closed_ && form_.State() == qserver::ServerState::Idle) {
    // No one can press Start on a server without a display.
    std::cerr << (result == qserver::StartupResult::Ready
                      ? "Server not started: start it with AUTO as the third argument"
                      : "Server not started: the start-up ended early")
              << std::endl;
    exitCode_ = 2;
    // Headless there is no display, so this reaches TryClose directly.
    CloseWindow();
  }
  emit StartupFinished();
}

bool ServerHost::TryClose() {
  // During the start-up or a tick the server closes when it ends.
  if (!form_.QueryClose()) return false;
  form_.FormClose();
  closed_ = true;
  // In headless main, Closed is connected to quit, which ends app.exec.
  emit Closed();
  return true;
}

void ServerHost::Refresh(const qserver::MainFormTexts& texts) {
  if (display_) display_->Refresh(texts);
}

void ServerHost::ProcessMessages() { QCoreApplication::processEvents(); }

void ServerHost::CloseWindow() {
  // The window asks back through TryClose when it gets the close.
  if (display_) display_->CloseWindow();
  else TryClose();
}

ServerProgram::ServerProgram(qshell::SvrContext& ctx, bool headless) : ctx_(ctx) {
  if (headless) {
    ownHost_ = std::make_unique<ServerHost>(ctx, true);
    host_ = ownHost_.get();
    ui_ = std::make_unique<QtUi>(nullptr, true);
  } else {
    window_ = std::make_unique<TfrmQHO000>(ctx, false);
    // The window owns this host, so host_ is valid only while window_ lives.
    host_ = &window_->Host();
    ui_ = std::make_unique<QtUi>(window_.get(), false);
  }
  ctx.Ui = ui_.get();
}

ServerProgram::~ServerProgram() {
  // The pointer is cleared only if it is still this program's QtUi, so a Ui installed later is
  // kept.
  if (ctx_.Ui == ui_.get()) ctx_.Ui = nullptr;
}

void ServerProgram::Launch(std::vector<std::string> args, std::string exePath) {
  host_->SetCommandLine(std::move(args), std::move(exePath));
  if (window_) window_->show();
  else host_->Start();
}
