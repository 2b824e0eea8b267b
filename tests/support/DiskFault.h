#pragma once
// A disk that fails on demand under one database file: while a DiskFault is
// alive, every write to that database (its main file, its WAL and its journal)
// fails as a full disk or a failing disk does, for every connection, open
// already or opened later. In WAL mode a transaction's pages reach the file at
// its COMMIT, so that is where the database refuses it.
//
// A test program that uses it has, from its start, a thin file system of its
// own in front of SQLite's default one; it passes everything through to the
// real one while no fault is set.
//
//   {
//     qtest::DiskFault full(f.hqPath, qtest::DiskFault::Kind::Full);
//     f.RunCycle();   // HQ's commits are refused: "database or disk is full"
//   }
//   f.RunCycle();     // the disk is free again
#include <string>

namespace qtest {

class DiskFault {
 public:
  enum class Kind {
    Full,     // SQLITE_FULL: "database or disk is full"
    IoError,  // SQLITE_IOERR_WRITE: "disk I/O error"
  };
  DiskFault(const std::string& dbPath, Kind kind);
  ~DiskFault();
  DiskFault(const DiskFault&) = delete;
  DiskFault& operator=(const DiskFault&) = delete;

  // How many writes were refused so far.
  int Refused() const;
};

}  // namespace qtest
