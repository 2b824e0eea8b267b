// The lock that keeps one server process per company and branch on a machine.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/PairLock.h"
#include "support/TempDir.h"

using qplat::PairFileLock;
using qplat::PairLockName;

namespace {

TEST(PairLock, NameFollowsTheDatabasesComparisonAndStaysInItsFolder) {
  const struct {
    const char *co, *branch, *name;
  } cases[] = {
      {"01", "001", "quenlor-hq-01-001"},
      {"01 ", "001  ", "quenlor-hq-01-001"},  // trailing blanks: the same pair to the databases
      {"ab", "x_1", "quenlor-hq-AB-X_1"},     // so is another letter case
      {" 01", "001", "quenlor-hq-%2001-001"},  // a leading blank is not
      {"../..", "x", "quenlor-hq-%2E%2E%2F%2E%2E-X"},
      {"0-1", "001", "quenlor-hq-0%2D1-001"},  // never the name of company "0", branch "1-001"
      {"0", "1-001", "quenlor-hq-0-1%2D001"},
      {"%2D", "\xC3\xA9", "quenlor-hq-%252D-%C3%A9"},
  };
  for (const auto& c : cases) EXPECT_EQ(PairLockName(c.co, c.branch), c.name) << c.co << "/" << c.branch;
}

TEST(PairLock, OneHolderPerPairAndOthersBesideIt) {
  qtest::TempDir dir;
  const std::string folder = dir.Path().string();
  PairFileLock first, second, other;
  ASSERT_EQ(first.Take(folder + "/", "01", "001"), PairFileLock::Result::Taken);
  EXPECT_EQ(first.Path(), folder + "/quenlor-hq-01-001.lock");
  EXPECT_TRUE(first.Held());

  // Another holder, even in this process, is refused and told who holds it.
  EXPECT_EQ(second.Take(folder, "01", "001 "), PairFileLock::Result::Held);
  EXPECT_EQ(second.HolderPid(), std::to_string(getpid()));
  EXPECT_FALSE(second.Held());
  EXPECT_EQ(other.Take(folder, "01", "002"), PairFileLock::Result::Taken);

  first.Release();
  EXPECT_EQ(second.Take(folder, "01", "001"), PairFileLock::Result::Taken);

  // Codes that look like a path make a file in the folder and nowhere else.
  PairFileLock odd;
  ASSERT_EQ(odd.Take(folder, "../..", "/etc"), PairFileLock::Result::Taken);
  EXPECT_EQ(std::filesystem::path(odd.Path()).parent_path(), dir.Path());
  EXPECT_TRUE(std::filesystem::exists(odd.Path()));
}

TEST(PairLock, ReleasedByTheSystemWhenItsProcessDies) {
  qtest::TempDir dir;
  const std::string folder = dir.Path().string();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    PairFileLock lock;
    const char ok = lock.Take(folder, "01", "001") == PairFileLock::Result::Taken ? 'y' : 'n';
    [[maybe_unused]] const ssize_t n = write(ready[1], &ok, 1);
    pause();
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  PairFileLock lock;
  EXPECT_EQ(lock.Take(folder, "01", "001"), PairFileLock::Result::Held);
  EXPECT_EQ(lock.HolderPid(), std::to_string(child));

  kill(child, SIGKILL);  // a crash: nothing of the child's runs any more
  waitpid(child, nullptr, 0);
  EXPECT_EQ(lock.Take(folder, "01", "001"), PairFileLock::Result::Taken);
  EXPECT_EQ(lock.HolderPid(), "");
  close(ready[0]);
  close(ready[1]);
}

TEST(PairLock, AFileThatCannotBeLockedIsUnavailable) {
  qtest::TempDir dir;
  PairFileLock lock;
  EXPECT_EQ(lock.Take(dir.File("missing"), "01", "001"), PairFileLock::Result::Unavailable);
  EXPECT_EQ(lock.Error(), "No such file or directory");
  // A link planted under the lock's name in a shared folder is not followed.
  std::filesystem::create_symlink(dir.File("target"), dir.File("quenlor-hq-01-001.lock"));
  EXPECT_EQ(lock.Take(dir.Path().string(), "01", "001"), PairFileLock::Result::Unavailable);
  EXPECT_FALSE(std::filesystem::exists(dir.File("target")));
}

TEST(PairLock, RuntimeFolderPrefersTheServiceManagersFolder) {
  qtest::TempDir dir;
  const char* saved = std::getenv("RUNTIME_DIRECTORY");
  const char* savedTmp = std::getenv("TMPDIR");
  const std::string keepRuntime = saved ? saved : "", keepTmp = savedTmp ? savedTmp : "";

  setenv("RUNTIME_DIRECTORY", "/run/quenlor-a/:/run/quenlor-b", 1);
  EXPECT_EQ(qplat::RuntimeFolder(), "/run/quenlor-a");
  unsetenv("RUNTIME_DIRECTORY");
  setenv("TMPDIR", dir.Path().c_str(), 1);
  const bool runWritable = access("/run/quenlor", W_OK | X_OK) == 0;
  EXPECT_EQ(qplat::RuntimeFolder(), runWritable ? "/run/quenlor" : dir.Path().string());

  if (saved) setenv("RUNTIME_DIRECTORY", keepRuntime.c_str(), 1);
  if (savedTmp)
    setenv("TMPDIR", keepTmp.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

}  // namespace
