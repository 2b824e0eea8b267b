#include "support/CrashAtCommit.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "support/TestDb.h"

namespace qtest {

namespace {

// How a child run ended.
constexpr int kKilled = 97;   // at the commit it was told
constexpr int kRanOut = 98;   // the cycle ended before that commit
constexpr int kRaised = 99;   // the cycle raised

struct CommitWatch {
  bool on = false;
  std::string folder;  // full path with a trailing "/": the fixture's databases
  size_t killAt = 0;   // 0: count only
  std::vector<std::string> files;
};
CommitWatch g_watch;

// The WAL hook below takes the place of SQLite's own, which checkpoints the
// WAL once it holds this many pages; it does the same.
constexpr int kAutoCheckpointPages = 1000;

// SQLite calls it once a write transaction has committed and its write lock
// is released (WAL mode; with synchronous=FULL the commit is on disk by then).
int OnCommit(void*, sqlite3* db, const char* schema, int pages) {
  if (g_watch.on) {
    const char* file = sqlite3_db_filename(db, schema);
    const std::string path = file ? file : "";
    if (!path.empty() && path.rfind(g_watch.folder, 0) == 0) {
      g_watch.files.push_back(path.substr(g_watch.folder.size()));
      if (g_watch.killAt && g_watch.files.size() == g_watch.killAt) _exit(kKilled);
    }
  }
  if (pages >= kAutoCheckpointPages) sqlite3_wal_checkpoint(db, schema);
  return SQLITE_OK;
}

// SQLite sets its own WAL hook (the auto-checkpoint) after the extensions of
// a new connection have run, so this one is set at each commit's start, in
// time for that commit.
int BeforeCommit(void* db) {
  sqlite3_wal_hook(static_cast<sqlite3*>(db), OnCommit, nullptr);
  return 0;  // the commit goes ahead
}

int WatchConnection(sqlite3* db, const char**, const sqlite3_api_routines*) {
  sqlite3_commit_hook(db, BeforeCommit, db);
  return SQLITE_OK;
}

// Every connection opened from here on reports its commits.
void Install() {
  static const bool installed = [] {
    sqlite3_auto_extension(reinterpret_cast<void (*)(void)>(&WatchConnection));
    return true;
  }();
  (void)installed;
}

void Watch(const ServerFixture& f, size_t killAt) {
  g_watch.folder = std::filesystem::weakly_canonical(f.dir.Path()).string() + "/";
  g_watch.killAt = killAt;
  g_watch.files.clear();
  g_watch.on = true;
}

std::vector<std::string> Unwatch() {
  g_watch.on = false;
  return std::move(g_watch.files);
}

// A restarted server opens every connection anew, and a forked child must not
// use a connection its parent opened: the fixture's are closed before a fork.
void CloseConnections(qshell::SvrContext& ctx) {
  auto& d = ctx.vData;
  for (qdb::DbConnection* c : {&d.Quenlor, &d.QuenlorTILL, &d.Branch, &d.HQVPN, &d.QuenlorCommon, &d.BrVPN})
    c->Disconnect();
}

using Databases = std::map<std::string, TableSnapshot>;

// Every database of the fixture's folder; the branches' trigger queues, whose
// outcomes a second delivery words its own way, are left out.
Databases SnapshotAll(const ServerFixture& f, const std::set<std::string>& ignoredColumns) {
  Databases out;
  for (const auto& entry : std::filesystem::directory_iterator(f.dir.Path())) {
    if (entry.path().extension() != ".db") continue;
    const std::string name = entry.path().filename().string();
    std::set<std::string> skip = {"SysNumbers"};
    if (entry.path() != std::filesystem::path(f.hqPath)) skip.insert("SvrTrig");
    out[name] = SnapshotTables(entry.path().string(), skip, ignoredColumns);
  }
  return out;
}

std::string TriggerStatus(const CrashRun& run) {
  return Scalar(run.branchDb, "SELECT Status FROM SvrTrig WHERE RecID = " + std::to_string(run.trigger));
}

}  // namespace

CrashRun CrashRun::OwnBranch(ServerFixture& f, int64_t trigger) {
  return CrashRun{f.branchPath, trigger, [&f] { f.RunCycle(); }};
}

void ExpectCompleteAfterACrashAtEveryCommit(const CrashScenario& scenario,
                                            const std::set<std::string>& ignoredColumns) {
  Install();
  std::set<std::string> ignored = ignoredColumns;
  ignored.insert({"RecID", "GLTrace"});

  Databases clean;
  std::vector<std::string> commits;
  {
    ServerFixture f;
    const CrashRun run = scenario(f);
    CloseConnections(f.ctx);
    Watch(f, 0);
    run.runCycle();
    commits = Unwatch();
    ASSERT_EQ(TriggerStatus(run), run.cleanStatus)
        << "the clean run: " << Scalar(run.branchDb, "SELECT ReturnMSG FROM SvrTrig WHERE RecID = " +
                                                         std::to_string(run.trigger));
    clean = SnapshotAll(f, ignored);
  }
  ASSERT_FALSE(commits.empty()) << "the clean run committed nothing";

  for (size_t k = 1; k <= commits.size(); ++k) {
    const std::string where = "killed after commit " + std::to_string(k) + " of " + std::to_string(commits.size()) +
                              " (" + commits[k - 1] + ")";
    SCOPED_TRACE(where);
    ServerFixture f;
    const CrashRun run = scenario(f);
    CloseConnections(f.ctx);
    std::fflush(nullptr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0) << "fork failed";
    if (pid == 0) {
      int code = kRanOut;
      try {
        Watch(f, k);
        run.runCycle();
      } catch (...) {
        code = kRaised;
      }
      _exit(code);
    }
    int wait = 0;
    ASSERT_EQ(waitpid(pid, &wait, 0), pid);
    ASSERT_TRUE(WIFEXITED(wait)) << "the child died of signal " << (WIFSIGNALED(wait) ? WTERMSIG(wait) : 0);
    const int code = WEXITSTATUS(wait);
    if (code != kKilled) {
      ADD_FAILURE() << (code == kRanOut ? "the run made fewer commits than the clean run"
                                        : "the run raised before its commit");
      continue;
    }

    Exec(run.branchDb, "UPDATE SvrTrig SET Status = '0' WHERE RecID = " + std::to_string(run.trigger));
    run.runCycle();
    EXPECT_NE(TriggerStatus(run), "0") << "not delivered again";
    const Databases after = SnapshotAll(f, ignored);
    for (const auto& [db, tables] : clean) {
      const auto it = after.find(db);
      if (it == after.end()) {
        ADD_FAILURE() << db << " is missing";
        continue;
      }
      ExpectSameTables(db, tables, it->second, "differs from a clean run's after the crash and the second delivery");
    }
  }
}

}  // namespace qtest
