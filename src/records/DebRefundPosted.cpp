#include "records/DebRefundPosted.h"

#include "db/DbError.h"
#include "platform/Formats.h"

namespace qrec {

using qplat::Q;

RefundPosted DebRefundPosted(qdb::DbConnection& hq, const DebRefundKey& key, std::string& error) {
  try {
    const qdb::ResultSet rs = hq.Query(std::string("SELECT [RecID] FROM DEBTxan WITH (NOLOCK) ") +
                                       " WHERE [CO] = " + Q(key.CO) + " AND [Branch] = " + Q(key.Branch) +
                                       " AND [Account] = " + Q(key.Account) + " AND [SourceBranch] = " +
                                       Q(key.SourceBranch) + " AND [TxTp] = " + Q(key.TxTp) +
                                       " AND [DocNo] = " + Q(key.DocNo));
    return rs.Eof() ? RefundPosted::No : RefundPosted::Yes;
  } catch (const qdb::DbError& e) {
    error = e.what();
    return RefundPosted::ReadFailed;
  }
}

RefundPosted CashOfficePayoutPosted(qdb::DbConnection& hq, const DebRefundKey& key, std::string& error) {
  try {
    const qdb::ResultSet rs =
        hq.Query(std::string("SELECT [RecID] FROM DEBTxan WITH (NOLOCK) ") + " WHERE [CO] = " + Q(key.CO) +
                 " AND [Branch] = " + Q(key.Branch) + " AND [Account] = " + Q(key.Account) +
                 " AND [SourceBranch] = " + Q(key.SourceBranch) + " AND (([TxTp] = " + Q(key.TxTp) +
                 " AND [DocNo] = " + Q(key.DocNo) + ") OR ([BaseDocType] = " + Q("COP") + " AND [BaseDocNo] = " +
                 Q(key.DocNo) + "))");
    return rs.Eof() ? RefundPosted::No : RefundPosted::Yes;
  } catch (const qdb::DbError& e) {
    error = e.what();
    return RefundPosted::ReadFailed;
  }
}

}  // namespace qrec
