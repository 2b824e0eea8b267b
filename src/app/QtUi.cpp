/*
 * Routes the server's log lines and error reports either to the main window and its modal dialogs
 * or, headless, to standard output and standard error. AppendLog writes each line to the memo when
 * there is a window, and also to stdout when headless. Each Show method either opens a dialog that
 * blocks until it is closed or, headless, flattens the message with OneLine and hands it to
 * Report.
 */
#include "QtUi.h"

#include "shell/SysGen.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <iostream>

#include "TfrmCMN001.h"
#include "TfrmQHO000.h"
#include "platform/Clock.h"

namespace {

// DisplayText turns CR and CR LF into LF, and each LF then becomes " | ", so "a\r\nb" comes out as
// "a | b".
std::string OneLine(const std::string& text) {
  return DisplayText(QString::fromStdString(text)).replace('\n', QStringLiteral(" | ")).toStdString();
}

}  // namespace

void QtUi::AppendLog(const std::string& line) {
  if (window_) window_->AppendMemoLine(QString::fromStdString(line));
  // One record, one line: a value with line breaks or NULs must not split it.
  if (headless_) std::cout << qshell::sg_OneLogLine(line) << std::endl;
  // Runs pending events, so the window can update while the logic logs from inside a long step.
  QCoreApplication::processEvents();
}

void QtUi::Report(const std::string& text) {
  const auto now = qplat::Clock::Instance().Now();
  // Stamped as "[date-time] text", and sent to stderr whether or not a window exists.
  const std::string line = "[" + now.DateText() + "-" + now.TimeText() + "] " + text;
  if (window_) window_->AppendMemoLine(QString::fromStdString(line));
  std::cerr << line << std::endl;
}

void QtUi::ShowSystemError(const std::string& errorNo, const std::string& message, const std::string& prgName,
                           const std::string& routine) {
  if (headless_) {
    Report("System Error " + errorNo + " [" + prgName + " - " + routine + "] " + OneLine(message));
    return;
  }
  TfrmCMN001 dlg(window_);
  dlg.xErrorNo = QString::fromStdString(errorNo);
  dlg.xMessage = QString::fromStdString(message);
  dlg.xPrgName = QString::fromStdString(prgName);
  dlg.xRoutine = QString::fromStdString(routine);
  // Blocks in a nested event loop until the dialog is accepted.
  dlg.exec();
}

void QtUi::ShowSqlError(const std::string& message) {
  if (headless_) {
    Report(OneLine(message));
    return;
  }
  // The box shows the message with no prefix; the headless form of ShowDefaultError adds "Error :
  // ".
  QMessageBox::critical(window_, kApplicationTitle, DisplayText(QString::fromStdString(message)));
}

void QtUi::ShowDefaultError(const std::string& message) {
  if (headless_) {
    Report("Error : " + OneLine(message));
    return;
  }
  QMessageBox::critical(window_, kApplicationTitle, DisplayText(QString::fromStdString(message)));
}
