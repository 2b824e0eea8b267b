#pragma once
// Which rows of a document's table HQ counts as one document's, once the rows
// carry the branch whose document they are: two branches that share an
// account branch may each send a document of one number, filed under one key.
#include <string>
#include <string_view>

namespace qrec {

// The condition, on the rows' [SourceBranch], that picks the document's own
// rows: those carrying its source branch, and those HQ holds without one
// while the document's header is the first HQ holds of the number. Rows
// without a source branch were written by copies made before the rows took
// their document's, when HQ kept one document of a number; they are the
// document whose header HQ has held the longest (the lowest RecID, with no
// header of the number that lacks a source branch), and never another
// branch's. The header must still be there when the condition runs: delete
// these rows before the header they go with.
//   headerTable  the headers' table;
//   headerKey    " WHERE ..." naming the number in headerTable, without the
//                source branch;
//   source       the document's source branch, quoted.
std::string OwnOrFirstHeldRows(std::string_view headerTable, const std::string& headerKey, const std::string& source);

}  // namespace qrec
