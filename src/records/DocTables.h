#pragma once
// What the document record classes share: the table family chosen by the
// DocTable code, and the test of the document key.
#include <string>
#include <string_view>

#include "records/RecordClass.h"

namespace qrec {

// The table one document class writes for each DocTable code; empty where
// the class has no table of that family.
struct DocTables {
  std::string_view DOC{}, ORD{}, TMP{}, PRK{}, PLB{};
};

enum class CodeMatch { Exact, AnyCase };

// The class's table for the code, or empty when the code names none of its tables.
std::string_view DocTableName(const DocTables& tables, std::string_view code, CodeMatch match);

// A code that names no table of the class is refused rather than turned into
// a statement without its "INSERT INTO" head; no other test uses this code.
inline constexpr std::string_view kUnknownDocTableCode = "97";
inline constexpr std::string_view kUnknownDocTableText = "Document Table Code is Invalid";

// The key test of the line and sub-row classes, first failure wins; every
// message starts with the class's prefix ("[vtDocDetails]-").
void CheckDocumentKey(Checks& checks, std::string_view prefix, std::string_view docTable, std::string_view co,
                      std::string_view branch, std::string_view txTp, std::string_view docNo,
                      std::string_view account);

}  // namespace qrec

namespace qrec {

// Base of the document classes: the DocTable control property and the last
// step of their GenerateSQL.
template <class R>
class DocRecord : public Record<R> {
 public:
  std::string DocTable;  // the table family: "DOC", "ORD", "TMP", "PRK" or "PLB"

 protected:
  // After the class's own tests: their failure, else the INSERT into the
  // table that the exact DocTable code names, else the unknown-code refusal.
  std::string InsertForDocTable(const Checks& checks, std::string_view prefix, const DocTables& tables) {
    if (checks.Failed()) return this->Fail(checks);
    const std::string_view table = DocTableName(tables, DocTable, CodeMatch::Exact);
    if (table.empty())
      return this->Fail(kUnknownDocTableCode, std::string(prefix) + std::string(kUnknownDocTableText));
    return this->Succeed(this->InsertSQL(table, Names::Bracketed, table == tables.DOC));
  }
};

}  // namespace qrec
