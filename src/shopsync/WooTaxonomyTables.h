#pragma once
// The shop taxonomy tables as the branch holds them and HQ takes them over: each
// table's columns and their kinds, described once for the whole-table refresh
// and the single-row copy.
#include <string>
#include <string_view>
#include <vector>

#include "db/ResultSet.h"

namespace WooTaxonomyTables {

enum class Kind { Text, Integer, Flag };  // a flag is written "1" or "0"

struct Column {
  std::string_view name;
  Kind kind;
};

struct Table {
  std::string_view name;
  std::string_view idColumn;     // the shop's id of the row
  std::vector<Column> columns;   // in the order they are written, AppID first
};

const Table& Attributes();
const Table& AttributeTerms();
const Table& Categories();
const Table& Tags();
const Table& ShippingClasses();
const Table& ProductReviews();

// The current row's column, quoted.
std::string Value(const qdb::ResultSet& row, const Column& column);
// "INSERT INTO <table> ( [A], [B] ) VALUES ( 'a','b')" of the current row.
std::string Insert(const Table& table, const std::vector<Column>& columns, const qdb::ResultSet& row);
// "[A] = 'a',[B] = 'b'" of the current row.
std::string Assignments(const std::vector<Column>& columns, const qdb::ResultSet& row);

}  // namespace WooTaxonomyTables
