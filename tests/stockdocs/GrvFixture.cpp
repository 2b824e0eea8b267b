/*
 * Builds SQL seed scripts for goods-received vouchers and reads tables back as comparable text.
 * BranchRowSql writes one INSERT that covers every column of a table's column list (from ListOf).
 * Columns the caller doesn't give are filled by kind and variant. VoucherSql joins these into one
 * script for a whole voucher, plus decoy rows of neighbouring vouchers, and SeedVoucher and
 * SeedBranchRow run such scripts at the fixture's branch. RowsText turns a table's rows into one
 * newline-joined string of quoted values; BranchRows, HqRows and RowsAt point it at the branch, HQ
 * or any path so tests can compare databases as strings.
 */
#include "GrvFixture.h"

#include <set>

#include "platform/Formats.h"
#include "records/vtGlgAccTxans.h"
#include "records/vtStkTxan.h"
#include "records/RowCopy.h"
#include "records/ValueChecks.h"
#include "stockdocs/GrvTables.h"
#include "support/TestDb.h"

namespace qtest {

using qplat::Q;

namespace {

// The stock and ledger lists are built once, on first use, into function statics, so the returned
// references stay valid; STKGLog and all other names are answered by GrvTables.
const qrec::CopyColumns& ListOf(const std::string& table) {
  static const auto stock = qrec::ColumnsOf<qrec::TStkTxan>();
  static const auto ledger = qrec::ColumnsOf<qrec::TGlgAccTxans>();
  if (table == "STKTxan") return stock;
  if (table == "GLGAccTxans") return ledger;
  if (table == "STKGLog") return GrvTables::GLogColumns();
  return GrvTables::VoucherTable(table).columns;
}

// Builds one expression of quote([col]) joined by ',' over the listed columns not in skip, and
// lets group_concat join the rows with char(10). For example, columns A and B with skip {B} give
// rows such as 'x' and 'y' joined as "'x'\n'y'".
std::string RowsText(const std::string& path, const std::string& table, const std::string& where,
                 const std::set<std::string>& skip) {
  std::string expr, order = "RecID";
  for (const auto& c : ListOf(table)) {
    const std::string name(c.name);
    // This test comes before the skip check, so a skipped LineNo still orders the rows.
    if (name == "LineNo") order = "LineNo, RecID";
    if (skip.count(name)) continue;
    // quote() prints text in single quotes and numbers bare, so the text '3' and the integer 3
    // compare as different.
    expr += (expr.empty() ? "" : "||','||") + ("quote([" + name + "])");
  }
  return Scalar(path, "SELECT group_concat(r, char(10)) FROM (SELECT " + expr + " AS r FROM " + table +
                          (where.empty() ? "" : " WHERE " + where) + " ORDER BY " + order + ")");
}

}  // namespace

// Each value is either the given one passed through Q, or '' / 0 for a negative variant, or a
// filler derived from the column's position i and the variant. Given keys that are not in the list
// are ignored, and columns follow the list's order.
std::string BranchRowSql(const std::string& table, const std::map<std::string, std::string>& values, int variant) {
  std::string names, vals;
  int i = 0;
  // i counts every column, including given ones, so a filler depends only on the column's
  // position. With variant 1, an Integer column at i = 2 gets 7+2+1 = 10.
  for (const auto& c : ListOf(table)) {
    const std::string name(c.name);
    std::string v;
    if (const auto it = values.find(name); it != values.end()) {
      v = Q(it->second);
    } else if (variant < 0) {
      v = c.kind == qrec::CopyKind::Text ? "''" : "0";
    } else {
      switch (c.kind) {
        // Day 10 + (i+variant) % 18 stays within 10..27, so it is always two digits: i = 2,
        // variant 1 gives 2024/03/13. Other text is the name, a quote and the variant, such as
        // Memo'1.
        case qrec::CopyKind::Text:
          // a date must name a day
          v = qrec::IsDateColumn(name) ? Q("2024/03/" + std::to_string(10 + (i + variant) % 18))
                                       : Q(name + "'" + std::to_string(variant));
          break;
        case qrec::CopyKind::Integer: v = std::to_string(7 + i + variant); break;
        // Ignores the variant: even positions get 3.0 and odd ones 12.5.
        case qrec::CopyKind::Float: v = (i % 2 ? "12.5" : "3.0"); break;
      }
    }
    names += (names.empty() ? "" : ", ") + ("[" + name + "]");
    vals += (vals.empty() ? "" : ", ") + v;
    ++i;
  }
  // Each statement ends in ';' so several can be concatenated into one script.
  return "INSERT INTO " + table + " (" + names + ") VALUES (" + vals + ");";
}

void SeedBranchRow(ServerFixture& f, const std::string& table, const std::map<std::string, std::string>& values,
                   int variant) {
  f.Branch(BranchRowSql(table, values, variant));
}

// CO is fixed at '01', as VoucherSql writes it. Account is not part of the condition.
std::string KeyWhere(const VoucherKey& key) {
  return "CO = '01' AND Branch = " + Q(key.branch) + " AND TxTp = " + Q(key.txTp) +
         " AND GRVNo = " + std::to_string(key.grvNo);
}

void SeedVoucher(ServerFixture& f, const VoucherKey& key, bool withSupplier) { f.Branch(VoucherSql(key, withSupplier)); }

std::string VoucherSql(const VoucherKey& key, bool withSupplier) {
  const std::map<std::string, std::string> k = {{"CO", "01"},
                                                {"Branch", key.branch},
                                                {"Account", key.account},
                                                {"TxTp", key.txTp},
                                                {"GRVNo", std::to_string(key.grvNo)}};
  std::string sql;  // one commit for the whole voucher
  auto with = [&](std::map<std::string, std::string> extra) {
    extra.insert(k.begin(), k.end());
    return extra;
  };
  sql += BranchRowSql("STKGRVHead", with({{"DocNo", key.docNo}, {"GRVStatus", "O"}, {"AuthUser", ""}}));
  for (const auto& t : GrvTables::VoucherTables()) {
    const std::string name(t.name);
    if (name == "STKGRVHead" || (name == "STKGRVHSupp" && !withSupplier)) continue;
    const int lines = name == "STKGRVDetl" ? 2 : 1;
    // Lines are inserted out of order: the copy keeps the branch's LineNo order.
    for (int line = lines; line >= 1; --line) {
      auto values = with({});
      for (const auto& c : t.columns)
        if (c.name == "LineNo") values["LineNo"] = std::to_string(line);
      // The line number is also the variant, so the two detail lines get different fillers.
      sql += BranchRowSql(name, values, line);
    }
  }
  // Only the key columns and LineNo 1 are named; every other column takes the schema's default.
  sql += ("INSERT INTO STKGRVDDisc (CO, Branch, Account, TxTp, GRVNo, LineNo) VALUES ('01'," + Q(key.branch) + "," +
          Q(key.account) +
           "," + Q(key.txTp) + "," + std::to_string(key.grvNo) + ",1);");
  sql += BranchRowSql("STKTxan",
                {{"CO", "01"}, {"Branch", key.branch}, {"TxTp", key.txTp}, {"RefNo", std::to_string(key.grvNo)}});
  sql += BranchRowSql("GLGAccTxans",
                {{"CO", "01"}, {"DocTxTp", key.txTp}, {"DocNo", key.docNo}, {"Ref1", std::to_string(key.grvNo)}});
  // Variant 1 makes this second ledger row's filler differ from the first one's.
  sql += BranchRowSql("GLGAccTxans",
                {{"CO", "01"}, {"DocTxTp", key.txTp}, {"DocNo", key.docNo}, {"Ref1", std::to_string(key.grvNo)}},
                1);
  // Rows of other vouchers and documents.
  sql += BranchRowSql("STKTxan",
                {{"CO", "01"}, {"Branch", key.branch}, {"TxTp", key.txTp}, {"RefNo", std::to_string(key.grvNo + 1)}});
  // Same document, next voucher number; this row must not match the voucher.
  sql += BranchRowSql("GLGAccTxans",
                {{"CO", "01"}, {"DocTxTp", key.txTp}, {"DocNo", key.docNo}, {"Ref1", std::to_string(key.grvNo + 1)}});
  // Same voucher number under another document number.
  sql += BranchRowSql("GLGAccTxans",
                {{"CO", "01"}, {"DocTxTp", key.txTp}, {"DocNo", "OTHER"}, {"Ref1", std::to_string(key.grvNo)}});
  // A detail line of the next voucher that shares branch, type and account.
  sql += BranchRowSql("STKGRVDetl", with({{"GRVNo", std::to_string(key.grvNo + 1)}, {"LineNo", "1"}}));
  return sql;
}

// BranchRows, HqRows and RowsAt differ only in which database path they read.
std::string BranchRows(const ServerFixture& f, const std::string& table, const std::string& where,
                       const std::set<std::string>& skip) {
  return RowsText(f.branchPath, table, where, skip);
}

std::string HqRows(const ServerFixture& f, const std::string& table, const std::string& where,
                   const std::set<std::string>& skip) {
  return RowsText(f.hqPath, table, where, skip);
}

std::string RowsAt(const std::string& path, const std::string& table, const std::string& where,
                   const std::set<std::string>& skip) {
  return RowsText(path, table, where, skip);
}

}  // namespace qtest
