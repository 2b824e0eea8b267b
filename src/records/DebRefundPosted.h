#pragma once
// Whether HQ already holds the debtor transaction of a refund paid out to a
// debtor at a branch (from a till or from the cash office). The refund
// processors ask it before posting, so a pay-out re-sent after HQ committed
// it is never posted to the debtor, the ledger or the branches twice; every
// processor that posts such a pay-out asks this one test.
//
// Till and cash-office numbers are separate series, each till numbers its
// own pay-outs, and a pay-out is known by its number together with its pay
// date, so one number comes back. A debtor transaction counts for a pay-out
// only when it was written for that series (its BaseDocType), that number
// and that pay date, and a till's for that till (its BaseDocNo), so another
// pay-out that shares the number is still posted. The cash office numbers
// its pay-outs as one office: the till it names is not asked for.
#include <string>

#include "db/DbConnection.h"

namespace qrec {

struct DebRefundKey {
  std::string CO;
  std::string Branch;        // the debtor-sharing branch
  std::string Account;       // the debtor
  std::string SourceBranch;  // the branch that paid
  std::string TxTp;          // the debtor transaction's type
  std::string DocNo;         // the pay-out's document number
  std::string PayDate;       // the pay-out's date
  std::string Till;          // the till that numbered a till's pay-out (its TillNo)
};

enum class RefundPosted { No, Yes, ReadFailed };

// ReadFailed leaves the database's text in error: a look-up that fails never
// counts as "not posted". An error of the connection itself is raised.

// A till pay-out: the refund's debtor transaction (type key.TxTp, the
// pay-out's DocNo, BaseDocType "TIL" of the pay-out's till, dated the pay
// date).
RefundPosted DebRefundPosted(qdb::DbConnection& hq, const DebRefundKey& key, std::string& error);

// A cash-office pay-out to a debtor is posted once, by whichever trigger comes
// first: the refund (its debtor transaction of type key.TxTp with the pay-out's
// DocNo, BaseDocType "COF", dated the pay date, whatever till it names) or the
// cash-office refund posting (its debtor transaction of the type of the
// trigger that posted it, "POSCDR" or the cash-office day's "POSCOF", marked
// BaseDocType "COP" with the pay-out's DocNo in BaseDocNo and its date in
// BaseDocDate). The type is asked for: a debtor journal the branch raised
// against the pay-out is copied to HQ with the base document the branch gave
// it, and is not the refund's posting.
RefundPosted CashOfficePayoutPosted(qdb::DbConnection& hq, const DebRefundKey& key, std::string& error);

}  // namespace qrec
