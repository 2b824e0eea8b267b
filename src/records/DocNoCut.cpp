#include "records/DocNoCut.h"

#include "platform/Formats.h"

namespace qrec {

namespace {

bool SameKey(std::string_view a, std::string_view b) {
  return qplat::SameText(qplat::TrimRight(a), qplat::TrimRight(b));
}

}  // namespace

std::string DocNoCutCandidates(std::string_view table, std::string_view condition, std::string_view docNo,
                               int width) {
  if (width <= 0) return "";
  const std::string cut = qplat::CutText(docNo, width);
  // Shorter than the width: the cut is the whole number, and only that very
  // number cuts to it.
  if (cut.size() == docNo.size() && qplat::CutText(docNo, width - 1).size() == cut.size()) return "";
  // A prefix match; the pattern's own wildcard characters are escaped, so
  // both engines read it literally ("[" is one on SQL Server). A cut that
  // ends in blanks is compared without them, so it is also the key of the
  // number it starts with: the prefix leaves them out.
  std::string pattern;
  for (char c : qplat::TrimRight(cut)) {
    if (c == '%' || c == '_' || c == '[' || c == ']' || c == '!') pattern += '!';
    pattern += c;
  }
  pattern += '%';
  return "SELECT [DocNo] FROM " + std::string(table) + " WITH (NOLOCK)" + std::string(condition) +
         "   AND [DocNo] LIKE " + qplat::Q(pattern) + " ESCAPE " + qplat::Q("!");
}

std::string DocNoSharingCut(qdb::ResultSet& candidates, std::string_view docNo, int width) {
  const std::string cut = qplat::CutText(docNo, width);
  for (candidates.First(); !candidates.Eof(); candidates.Next()) {
    const std::string other = candidates["DocNo"].AsString();
    if (!SameKey(other, docNo) && SameKey(qplat::CutText(other, width), cut)) return other;
  }
  return "";
}

std::string DocNoCutClash(std::string_view docNo, std::string_view other, int width, std::string_view column) {
  return "Doc.No " + std::string(docNo) + " not written: cut to the " + std::to_string(width) + " characters of " +
         std::string(column) + " it is the same as Doc.No " + std::string(other) + " at HQ";
}

}  // namespace qrec
