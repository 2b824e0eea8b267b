/*
 * Serialises work per company and branch pair with an exclusive, non-blocking flock on a named
 * file in a runtime folder. Take returns Taken, Held or Unavailable. The lock lasts as long as the
 * held descriptor, and Release or the destructor closes it.
 */
#include "platform/PairLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace qplat {

namespace {

bool WritableFolder(const std::string& dir) {
  struct stat st {};
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(dir.c_str(), W_OK | X_OK) == 0;
}

std::string WithoutTrailingSlash(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// Trailing spaces are dropped and letters upper-cased. Any byte outside A-Z, 0-9 and "_" becomes
// %XX, so "ab-1 " becomes "AB%2D1", which makes names differing only in case or trailing blanks
// share one lock.
std::string EncodedCode(std::string code) {
  while (!code.empty() && code.back() == ' ') code.pop_back();
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : code) {
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string RuntimeFolder() {
  // In a colon-joined list only the first folder is used.
  if (const char* env = std::getenv("RUNTIME_DIRECTORY"); env && *env) {
    // A service with several runtime folders gets them joined by ":".
    const std::string all = env;
    const std::string first = all.substr(0, all.find(':'));
    if (!first.empty()) return WithoutTrailingSlash(first);
  }
  // The fallback order is /run/quenlor if it is a writable directory, then the system temporary
  // folder, then "/tmp".
  if (WritableFolder("/run/quenlor")) return "/run/quenlor";
  std::error_code ec;
  const std::string tmp = std::filesystem::temp_directory_path(ec).string();
  return ec || tmp.empty() ? "/tmp" : WithoutTrailingSlash(tmp);
}

std::string PairLockName(const std::string& company, const std::string& branch) {
  return "quenlor-hq-" + EncodedCode(company) + "-" + EncodedCode(branch);
}

PairFileLock::~PairFileLock() { Release(); }

void PairFileLock::Release() {
  // Closing the descriptor is what drops the flock.
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

PairFileLock::Result PairFileLock::Take(const std::string& folder, const std::string& company,
                                        const std::string& branch) {
  // A second Take drops any lock this object already holds before trying again.
  Release();
  holderPid_.clear();
  error_.clear();
  path_ = WithoutTrailingSlash(folder) + "/" + PairLockName(company, branch) + ".lock";

  // O_NOFOLLOW: in a shared temporary folder the name may have been planted as
  // a link to some other file.
  const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) {
    error_ = std::strerror(errno);
    return Result::Unavailable;
  }
  // LOCK_NB makes a busy lock return EWOULDBLOCK immediately instead of waiting.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EWOULDBLOCK) {
      char buf[32] = {};
      const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
      // Only the leading digits of the holder's file, up to 31 bytes, are kept as its process id.
      for (ssize_t i = 0; i < n && buf[i] >= '0' && buf[i] <= '9'; ++i) holderPid_ += buf[i];
      close(fd);
      return Result::Held;
    }
    close(fd);
    error_ = std::strerror(err);
    return Result::Unavailable;
  }
  // The id is only a hint for the operator; the lock itself is what counts.
  const std::string pid = std::to_string(getpid()) + "\n";
  // Truncating first stops a shorter id from leaving digits of an older, longer one behind.
  if (ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t n = pwrite(fd, pid.data(), pid.size(), 0);
  }
  fd_ = fd;
  return Result::Taken;
}

}  // namespace qplat
