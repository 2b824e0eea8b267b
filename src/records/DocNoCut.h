#pragma once
// A document number longer than a table's DocNo column is stored there cut:
// the record classes cut it to the column's width, as SQL Server refuses a
// longer text. Whatever finds, replaces or deletes a document's rows in such
// a table keys them by the same cut (Record<R>::QAs("DocNo", ...)), or a
// second upload adds the rows again beside the first ones. Two documents
// whose numbers cut alike can no longer be told apart there; the uploads
// refuse the later one before writing anything.
#include <algorithm>
#include <string>
#include <string_view>

#include "db/ResultSet.h"

namespace qrec {

// The narrowest width the record classes given keep of their DocNo column.
template <class... R>
int NarrowestDocNo() {
  return std::min({R::ColumnNamed("DocNo").cut...});
}

// The read of the documents in a table that holds numbers whole (a header
// table) that may share docNo's first `width` characters: condition is the
// table's " WHERE ..." selection without the number. Empty when no other
// number can share them: docNo is shorter than width.
std::string DocNoCutCandidates(std::string_view table, std::string_view condition, std::string_view docNo,
                               int width);

// Among the candidates read, the number of another document that cuts to the
// same first `width` characters as docNo (compared as the database compares
// keys: without regard to case or trailing blanks); empty when none does.
std::string DocNoSharingCut(qdb::ResultSet& candidates, std::string_view docNo, int width);

// The refusal's text: both numbers, the width and the column that cuts them.
std::string DocNoCutClash(std::string_view docNo, std::string_view other, int width, std::string_view column);

}  // namespace qrec
