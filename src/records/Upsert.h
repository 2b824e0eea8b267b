#pragma once
// The one builder of the one-statement upsert every writer of a keyed row
// sends: the database decides, when the batch runs, whether the row is
// updated or inserted, so a trigger run twice leaves one row.
#include <string>
#include <string_view>

namespace qrec {

// The blanks inside the parentheses round the existence test. Two uploads
// (cheques, vouchers) have always sent theirs without the usual single blanks.
struct UpsertPadding {
  std::string_view open = " ";
  std::string_view close = " ";
};

// "IF EXISTS ( <existsSelect> ) <update> ELSE <insert>", the existence test's
// table read "WITH (UPDLOCK, HOLDLOCK)" (in place of a NOLOCK hint it carries).
std::string UpsertSQL(std::string_view existsSelect, std::string_view update, std::string_view insert,
                      UpsertPadding padding = {});

}  // namespace qrec
