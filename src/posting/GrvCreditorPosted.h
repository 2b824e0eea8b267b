#pragma once
// The creditor posting of a goods-received voucher or return to supplier: the
// invoice ("CRDINV") or credit note ("CRDDBN") that the automatic posting
// writes under the creditor-sharing branch. A voucher counts as posted when
// such a row exists for its source branch and number, under whatever account
// (the posting writes the voucher's own row under the creditor's main
// account). The voucher upload asks it to tell a voucher whose posting is
// still to do from one posted already; the posting asks it before writing.
#include <cstdint>
#include <string>

#include "shell/SvrContext.h"

namespace qpost {

struct GrvPostedKey {
  std::string CO;
  std::string Branch;        // the creditor-sharing branch
  std::string SourceBranch;  // the branch that received or returned the goods
  std::string TxTp;          // the voucher's type: "STKGRV", else a return
  int64_t GRVNo = 0;
};

// "SELECT [RecID] FROM CRDTxans ..." of the key's creditor rows.
std::string GrvPostedQuery(const GrvPostedKey& key);

// The aged balances of every creditor the key's rows stand under, each from
// the earliest period posted to: what the posting recalculates after its
// commit. A voucher found posted on a later run may come from a run that
// stopped between the two; the recalculation rewrites from the transactions,
// so running it again changes nothing else. False when the rows cannot be
// read or a recalculation fails; either is logged.
bool RecalcGrvCreditors(qshell::SvrContext& ctx, const GrvPostedKey& key);

}  // namespace qpost
