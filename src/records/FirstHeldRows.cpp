/*
 * Builds the SQL condition that picks a document's rows by source branch.
 */
#include "records/FirstHeldRows.h"

#include "platform/Formats.h"

namespace qrec {

std::string OwnOrFirstHeldRows(std::string_view headerTable, const std::string& headerKey, const std::string& source) {
  const std::string table(headerTable);
  const std::string blank = qplat::Q("");
  // Header h of this number and source branch exists, and no header of another branch is older
  // (lower RecID) or lacks a source branch.
  const std::string firstHeld = "EXISTS (SELECT h.[RecID] FROM " + table + " h" + headerKey +
                                " AND [SourceBranch] = " + source + " AND NOT EXISTS (SELECT [RecID] FROM " + table +
                                headerKey + " AND [SourceBranch] <> " + source +
                                " AND ([RecID] < h.[RecID] OR [SourceBranch] = " + blank + ")))";
  return "([SourceBranch] = " + source + " OR ([SourceBranch] = " + blank + " AND " + firstHeld + "))";
}

}  // namespace qrec
