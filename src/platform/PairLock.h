#pragma once
// One server process per company and branch on a machine: an exclusive lock on
// a file named for the pair. The operating system drops the lock when the
// process ends, however it ends, so a crashed server never blocks its successor.
#include <string>

namespace qplat {

// Where the lock files live: the first folder of $RUNTIME_DIRECTORY (set by a
// service manager), else "/run/quenlor" when it is a writable folder, else the
// temporary folder. No trailing "/".
std::string RuntimeFolder();

// The pair's lock name, "quenlor-hq-<company>-<branch>": the codes compared as
// the databases compare them (letter case and trailing blanks ignored), every
// character other than a letter, a digit or "_" written as "%XX". So two codes
// the databases take for one are one name, two they tell apart never are, and
// no code can name another folder ("/", "..").
std::string PairLockName(const std::string& company, const std::string& branch);

class PairFileLock {
 public:
  enum class Result {
    Taken,        // this process serves the pair now
    Held,         // another process holds it; HolderPid() may name it
    Unavailable,  // the file cannot be opened or locked; Error() says why
  };

  PairFileLock() = default;
  ~PairFileLock();
  PairFileLock(const PairFileLock&) = delete;
  PairFileLock& operator=(const PairFileLock&) = delete;

  // Opens (creating it when missing) <folder>/<PairLockName>.lock and locks it
  // without waiting. Taken, it records this process's id in the file.
  Result Take(const std::string& folder, const std::string& company, const std::string& branch);
  void Release();
  bool Held() const { return fd_ >= 0; }

  const std::string& Path() const { return path_; }
  // The id the holding process wrote ("" when unknown).
  const std::string& HolderPid() const { return holderPid_; }
  const std::string& Error() const { return error_; }

 private:
  int fd_ = -1;
  std::string path_;
  std::string holderPid_;
  std::string error_;
};

}  // namespace qplat
