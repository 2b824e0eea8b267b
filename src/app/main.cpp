// quenlor-hq <company> <branch> [AUTO]: the head-office server for one company
// and branch. With a display it opens its window; without one it runs headless
// (Qt platform "offscreen") with the log on standard output and no window.
#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "ServerHost.h"
#include "TfrmQHO000.h"
#include "platform/Environment.h"
#include "shell/SvrContext.h"

namespace {

int signalPipe[2] = {-1, -1};

// A signal only writes a byte; the window closes from the event loop, after the
// running tick. A second signal is not caught again and ends the process at once.
void OnSignal(int sig) {
  const char b = static_cast<char>(sig);
  [[maybe_unused]] const ssize_t n = write(signalPipe[1], &b, 1);
  std::signal(sig, SIG_DFL);
}

// The offscreen platform's notices about window hints and the runtime folder
// say nothing to an operator; everything else Qt reports goes to stderr.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& msg) {
  if (type == QtDebugMsg || msg.contains("propagateSizeHints") || msg.contains("XDG_RUNTIME_DIR")) return;
  fprintf(stderr, "%s\n", qPrintable(msg));
  if (type == QtFatalMsg) abort();
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);

  qInstallMessageHandler(QtMessages);
  QApplication app(argc, argv);
  QApplication::setApplicationName(kApplicationTitle);
  const QString platform = QGuiApplication::platformName();
  const bool headless = platform == "offscreen" || platform == "minimal";

  qshell::SvrContext ctx;
  ServerProgram program(ctx, headless);
  ServerHost& host = program.Host();
  // Without a window nothing else ends the message loop.
  if (headless) QObject::connect(&host, &ServerHost::Closed, &app, &QCoreApplication::quit, Qt::QueuedConnection);

  if (socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &host);
    QObject::connect(notifier, &QSocketNotifier::activated, &host, [&host] {
      char b = 0;
      [[maybe_unused]] const ssize_t n = read(signalPipe[0], &b, 1);
      host.CloseWindow();
    });
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    // A closed terminal or a service manager's reload: close after the running tick too.
    std::signal(SIGHUP, OnSignal);
  }

  program.Launch(std::vector<std::string>(argv, argv + argc), qplat::ExecutablePath(argv[0]));
  const int rc = app.exec();
  return rc != 0 ? rc : host.ExitCode();
}
