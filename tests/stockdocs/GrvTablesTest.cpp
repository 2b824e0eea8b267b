// The voucher tables of the schema are the upload's column lists: same
// columns, same order, the kind of each as the type of its column.
#include <gtest/gtest.h>

#include "stockdocs/GrvTables.h"
#include "support/TestDb.h"

namespace {

std::string Expected(const qrec::CopyColumns& cols) {
  std::string out = "RecID:INTEGER";
  for (const auto& c : cols) {
    out += ",";
    out += c.name;
    out += c.kind == qrec::CopyKind::Text ? ":TEXT" : c.kind == qrec::CopyKind::Float ? ":REAL" : ":INTEGER";
  }
  return out;
}

}  // namespace

TEST(GrvTables, SchemaHoldsTheCopyLists) {
  qtest::TempDir dir;
  const auto path = qtest::MakeDb(dir, "hq.db");
  auto check = [&](const std::string& table, const qrec::CopyColumns& cols) {
    EXPECT_EQ(qtest::Scalar(path, "SELECT group_concat(name || ':' || type) FROM pragma_table_info('" + table + "')"),
              Expected(cols))
        << table;
  };
  ASSERT_EQ(GrvTables::VoucherTables().size(), 17u);
  for (const auto& t : GrvTables::VoucherTables()) check(std::string(t.name), t.columns);
  check("STKGLog", GrvTables::GLogColumns());
  EXPECT_EQ(GrvTables::GLogColumns().size(), 34u);
}
