#pragma once
// An HQ connection on a real SQLite file that keeps the text of every query
// it answers, so a test sees a record's look-ups exactly as SQL Server would
// receive them, and runs the batches the records build.
#include <memory>
#include <string>
#include <vector>

#include "db/DbConnection.h"
#include "db/SqliteDriver.h"

namespace rectest {

class QueryTap : public qdb::Driver {
 public:
  explicit QueryTap(const std::string& path) : inner_(path) {}
  void Open() override { inner_.Open(); }
  void Close() override { inner_.Close(); }
  bool IsOpen() const override { return inner_.IsOpen(); }
  qdb::ResultSet Query(const std::string& sql) override {
    queries.push_back(sql);
    return inner_.Query(sql);
  }
  void Execute(const std::string& sql) override { inner_.Execute(sql); }
  void BeginTransaction() override { inner_.BeginTransaction(); }
  void Commit() override { inner_.Commit(); }
  void Rollback() override { inner_.Rollback(); }
  bool InTransaction() const override { return inner_.InTransaction(); }

  std::vector<std::string> queries;

 private:
  qdb::SqliteDriver inner_;
};

struct TappedHq {
  explicit TappedHq(const std::string& path) : db("Quenlor") {
    auto driver = std::make_unique<QueryTap>(path);
    tap = driver.get();
    db.SetDriver(std::move(driver));
    db.Connect();
  }
  qdb::DbConnection db;
  QueryTap* tap;
};

}  // namespace rectest
