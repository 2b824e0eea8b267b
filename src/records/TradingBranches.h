#pragma once
// The company's trading branches: the branches that trade and number their
// own documents, head office excepted. HQ re-broadcasts a branch's change to
// each of them, and a document one of them raised belongs to it alone (a
// head-office or non-trading branch, such as a central creditors office,
// raises documents for every branch).
#include <string>

namespace qrec {

// "SELECT [Branch] FROM SYSBranch ..." of the company's trading branches,
// unordered, so it also serves as a sub-query.
std::string TradingBranchesQuery(const std::string& co);

}  // namespace qrec
