/*
 * Console form of the UI sink: log lines go to standard output, flushed each time, and every error
 * kind goes to standard error as a single line, with no dialog and no wait.
 */
#include "shell/UiSink.h"

#include <iostream>

namespace qshell {

void ConsoleUi::AppendLog(const std::string& line) { std::cout << line << std::endl; }

void ConsoleUi::ShowSystemError(const std::string& errorNo, const std::string& message, const std::string& prgName,
                                const std::string& routine) {
  std::cerr << "System Error " << errorNo << " [" << prgName << " - " << routine << "] " << message << std::endl;
}

void ConsoleUi::ShowSqlError(const std::string& message) { std::cerr << message << std::endl; }

void ConsoleUi::ShowDefaultError(const std::string& message) { std::cerr << message << std::endl; }

}  // namespace qshell
