/*
 * Maps a DocTable code to one of a document class's five table names, and runs the document key
 * test shared by the line and sub-row classes. The Checks object's order decides which failure is
 * reported.
 */
#include "records/DocTables.h"

#include <string>

namespace qrec {

std::string_view DocTableName(const DocTables& tables, std::string_view code, CodeMatch match) {
  // Exact compares byte for byte. AnyCase uses SameText, so "doc" finds the DOC table only under
  // AnyCase.
  const auto same = [&](std::string_view known) {
    return match == CodeMatch::Exact ? code == known : qplat::SameText(code, known);
  };
  if (same("DOC")) return tables.DOC;
  if (same("ORD")) return tables.ORD;
  if (same("TMP")) return tables.TMP;
  if (same("PRK")) return tables.PRK;
  if (same("PLB")) return tables.PLB;
  return {};
}

void CheckDocumentKey(Checks& checks, std::string_view prefix, std::string_view docTable, std::string_view co,
                      std::string_view branch, std::string_view txTp, std::string_view docNo,
                      std::string_view account) {
  const std::string p(prefix);
  // Blank trims first, so a code of spaces fails as blank.
  checks.Blank(docTable, "3", p + "Document Table Code is Blank");
  checks.Blank(co, "1", p + "Company Code is Blank");
  checks.Blank(branch, "2", p + "Branch Code is Blank");
  checks.Blank(txTp, "3", p + "TxTp is Blank");
  checks.Blank(docNo, "4", p + "Document Number is Blank");
  checks.Blank(account, "5", p + "Account is Blank");
}

}  // namespace qrec
