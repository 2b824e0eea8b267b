#include "records/DebRefundPosted.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/TillPayout.h"

namespace qrec {

using qplat::Q;

namespace {

std::string DebtorWhere(const DebRefundKey& key) {
  return " WHERE [CO] = " + Q(key.CO) + " AND [Branch] = " + Q(key.Branch) + " AND [Account] = " + Q(key.Account) +
         " AND [SourceBranch] = " + Q(key.SourceBranch);
}

// The refund's own transaction of the pay-out: its number and type, written
// for the series (a till's for the till given) and dated the pay date. A row
// without a series (none of the refund writers leaves it blank) cannot be
// told apart: it counts as before, unless it carries another date.
std::string RefundOfPayout(const DebRefundKey& key, const char* baseDocType) {
  return "([TxTp] = " + Q(key.TxTp) + " AND [DocNo] = " + Q(key.DocNo) + " AND ((" +
         PostedForTill(baseDocType, key.Till) + " AND [TranDate] = " + Q(key.PayDate) + ") OR ([BaseDocType] = " +
         Q("") + " AND [TranDate] IN (" + Q(key.PayDate) + "," + Q("") + "))))";
}

RefundPosted Found(qdb::DbConnection& hq, const std::string& sql, std::string& error) {
  try {
    const qdb::ResultSet rs = hq.Query(sql);
    return rs.Eof() ? RefundPosted::No : RefundPosted::Yes;
  } catch (const qdb::DbError& e) {
    error = e.what();
    return RefundPosted::ReadFailed;
  }
}

}  // namespace

RefundPosted DebRefundPosted(qdb::DbConnection& hq, const DebRefundKey& key, std::string& error) {
  return Found(hq,
               std::string("SELECT [RecID] FROM DEBTxan WITH (NOLOCK) ") + DebtorWhere(key) + " AND " +
                   RefundOfPayout(key, "TIL"),
               error);
}

RefundPosted CashOfficePayoutPosted(qdb::DbConnection& hq, const DebRefundKey& key, std::string& error) {
  return Found(hq,
               std::string("SELECT [RecID] FROM DEBTxan WITH (NOLOCK) ") + DebtorWhere(key) + " AND (" +
                   RefundOfPayout(key, "COF") + " OR ([BaseDocType] = " + Q("COP") + " AND [TxTp] IN (" +
                   Q("POSCDR") + "," + Q("POSCOF") + ") AND [BaseDocNo] = " + Q(key.DocNo) +
                   " AND [BaseDocDate] = " + Q(key.PayDate) + "))",
               error);
}

}  // namespace qrec
