#include "creditors/SysPurOrd.h"

#include <array>

#include "creditors/PurColumns.h"
#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/ProcessorKit.h"

namespace SysPurOrd {

using qplat::Q;
using qshell::sg_Log;
using qshell::SvrContext;

namespace {

// The ten order tables in the order they are read and deleted. `firstOnly`:
// only the first row the branch returns is copied.
struct OrderTable {
  const char* name;
  const qrec::CopyColumns& (*columns)();
  const char* readError;  // the log line of a failed branch read
  bool firstOnly;
};

const char* const kHdrError = "[SysUploadDoc - spo_ReadSourceDoc] Error Reading PURORDHDR";
const char* const kDetError = "[SysUploadDoc - spo_ReadSourceDoc] Error Reading PURORDDET";

const std::array<OrderTable, 10>& Tables() {
  static const std::array<OrderTable, 10> tables = {{
      {"PUROrdHdr", &PurColumns::PUROrdHdr, kHdrError, true},
      {"PUROrdHdrClaim", &PurColumns::PUROrdHdrClaim, kHdrError, false},
      {"PUROrdHdrDis", &PurColumns::PUROrdHdrDis, kHdrError, false},
      {"PUROrdHdrRule", &PurColumns::PUROrdHdrRule, kHdrError, true},
      {"PUROrdDet", &PurColumns::PUROrdDet, "[SysUploadDoc - spo_ReadSourceDoc] Error Reading PUROrdDet", false},
      {"PUROrdDetClaim", &PurColumns::PUROrdDetClaim, kDetError, false},
      {"PUROrdDetDis", &PurColumns::PUROrdDetDis, kDetError, false},
      {"PUROrdDetPrice", &PurColumns::PUROrdDetPrice, kDetError, false},
      {"PUROrdDetSizes", &PurColumns::PUROrdDetSizes, kDetError, false},
      {"PUROrdDiary", &PurColumns::PUROrdDiary, "[SysUploadDoc - spo_ReadSourceDoc] Error Reading PUROrdDiary", true},
  }};
  return tables;
}

// Index into Tables() of each table, in the order the rows are written.
constexpr std::array<int, 10> kWriteOrder = {0, 2, 1, 3, 4, 5, 6, 7, 8, 9};

struct OrderUpload {
  std::string orderNo;
  std::string key;                      // the four key conditions
  std::array<qdb::ResultSet, 10> rows;  // the branch's rows, by Tables() index
};

bool spo_ReadSourceDoc(SvrContext& ctx, OrderUpload& up) {
  const auto& tables = Tables();
  for (size_t i = 0; i < tables.size(); ++i) {
    auto read =
        qshell::pk_ReadBranch(ctx, "SELECT * FROM " + std::string(tables[i].name) + " WITH (NOLOCK) " + up.key);
    if (!read.ok) {
      sg_Log(ctx, std::string(tables[i].readError) + "\r" + read.error);
      return qshell::sg_TriggerFailed(ctx, tables[i].readError, read.error);
    }
    up.rows[i] = std::move(read.rows);
    if (i == 0 && up.rows[i].Eof())
      return qshell::sg_TriggerFailed(ctx, "Order NOT FOUND on Source Tables : " + up.orderNo);
    if (i == 4 && up.rows[i].Eof()) return qshell::sg_TriggerFailed(ctx, "Order HAS NO Detail Lines : " + up.orderNo);
  }
  return true;
}

// Queues the removal of HQ's earlier copy; it runs in the write's transaction.
void spo_DeleteOrder(SvrContext& ctx, const OrderUpload& up) {
  qshell::sg_ClearSQL(ctx);
  for (const auto& table : Tables()) qshell::sg_AddSQL(ctx, "DELETE FROM " + std::string(table.name) + " " + up.key);
}

// Queues the branch's rows after the removal and runs the one batch: a failed
// write keeps the earlier copy.
bool spo_WriteOrder(SvrContext& ctx, OrderUpload& up) {
  const std::string step = "[SysPurOrd - spo_WriteOrder] Error Writing Order : " + up.orderNo;
  try {
    for (int i : kWriteOrder) {
      const auto& table = Tables()[i];
      auto& rows = up.rows[i];
      for (rows.First(); !rows.Eof(); rows.Next()) {
        qshell::sg_AddSQL(ctx, qrec::CopyInsert(table.name, table.columns(), rows));
        if (table.firstOnly) break;
      }
    }
  } catch (const qdb::DbError& e) {
    sg_Log(ctx, step + "\r" + e.what());
    return qshell::sg_TriggerFailed(ctx, step, e.what());
  }
  return qshell::pk_ExecBatch(ctx, step);
}

}  // namespace

bool spo_UploadOrder(SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  OrderUpload up;
  up.orderNo = t.DocNo;
  up.key = " WHERE CO = " + Q(t.CO) + " AND Branch = " + Q(t.Branch) + " AND Account = " + Q(t.Account) +
           " AND OrderNo = " + Q(t.DocNo);
  sg_Log(ctx, "Uploading Order : " + up.orderNo + "... ");
  if (!spo_ReadSourceDoc(ctx, up)) return false;
  spo_DeleteOrder(ctx, up);
  if (!spo_WriteOrder(ctx, up)) return false;
  sg_Log(ctx, "Uploading Order : " + up.orderNo + "... DONE");
  return qshell::sg_TriggerDone(ctx, "Transaction Successfull");
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::spo_UploadOrder, &spo_UploadOrder);
}

}  // namespace SysPurOrd
