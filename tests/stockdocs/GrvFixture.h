#pragma once
// Goods-received vouchers at a branch, for the upload and authorisation tests:
// every column of every voucher table seeded from the shared column lists, and
// row-by-row comparison of a branch table with its HQ copy.
#include <map>
#include <set>
#include <string>

#include "support/ServerFixture.h"

namespace qtest {

struct VoucherKey {
  std::string branch = "001";  // that raised the voucher
  std::string txTp = "STKGRV";
  std::string account = "SUP1";
  int grvNo = 55;
  std::string docNo = "INV'9";  // the supplier's document number
};

// Inserts a row into a branch table: the given values, every other column of
// the list a value of its kind (texts carry a quote; decimals alternate whole
// and fractional values); with a negative variant every other column is
// empty or 0.
std::string BranchRowSql(const std::string& table, const std::map<std::string, std::string>& values,
                         int variant = 0);
void SeedBranchRow(ServerFixture& f, const std::string& table, const std::map<std::string, std::string>& values,
                   int variant = 0);

// The voucher with two lines and a row in each further table (supplier rows
// only when withSupplier), its stock rows and ledger rows, plus rows of other
// vouchers that must not be copied; VoucherSql is the statements, for another
// branch's database.
std::string VoucherSql(const VoucherKey& key, bool withSupplier = true);
void SeedVoucher(ServerFixture& f, const VoucherKey& key, bool withSupplier = true);

// Every row of the table under the condition, the listed columns but those
// skipped quoted, one line per row in LineNo (where there is one) and RecID
// order.
std::string BranchRows(const ServerFixture& f, const std::string& table, const std::string& where,
                       const std::set<std::string>& skip = {});
std::string HqRows(const ServerFixture& f, const std::string& table, const std::string& where,
                   const std::set<std::string>& skip = {});
// The same from the database at path (another branch's).
std::string RowsAt(const std::string& path, const std::string& table, const std::string& where,
                   const std::set<std::string>& skip = {});

// The voucher-key condition ("CO = '01' AND ...") of a line table.
std::string KeyWhere(const VoucherKey& key);

}  // namespace qtest
