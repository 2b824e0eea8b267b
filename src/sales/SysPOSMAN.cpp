#include "sales/SysPOSMAN.h"

#include <algorithm>
#include <vector>

#include "platform/Formats.h"
#include "records/vtDocDetails.h"
#include "records/vtDocHeader.h"
#include "records/RowCopy.h"
#include "shell/ProcessorKit.h"

namespace SysPOSMAN {

using qplat::Q;
using qshell::SvrContext;

namespace {

// At most this many documents, with all their lines, go into one HQ transaction.
constexpr size_t kChunk = 200;

struct PosmanRun {
  std::string batchNo;
  qdb::ResultSet dates;  // POSFcstDet rows of the batch, in TranDate order
  // The first failure of the run; the trigger ends "5" with it.
  std::string failedStep, failedCause;

  void Fail(const std::string& step, const std::string& cause) {
    if (!failedStep.empty()) return;
    failedStep = step;
    failedCause = cause;
  }
};

// The plain copies keep the document classes' column order, without their
// cuts or checks: the branch row is written as it stands.
const qrec::CopyColumns& HeaderColumns() {
  static const qrec::CopyColumns cols = qrec::ColumnsOf<qrec::TDocHeader>();
  return cols;
}

const qrec::CopyColumns& LineColumns() {
  static const qrec::CopyColumns cols = qrec::ColumnsOf<qrec::TDocDetails>();
  return cols;
}

std::string BatchCondition(const SvrContext& ctx, const PosmanRun& run) {
  return " WHERE [CO] = " + Q(ctx.CurTrig.CO) + " AND [Branch] = " + Q(ctx.CurTrig.Branch) +
         " AND [BatchNo] = " + Q(run.batchNo);
}

bool posman_Read_Batch(SvrContext& ctx, PosmanRun& run) {
  const std::string prefix = "[SysPOSMAN - posman_Read_Batch]";
  auto readFailed = [&](const std::string& table, const std::string& error) {
    qshell::sg_Log(ctx, prefix + " Error Reading " + table + "\r" + error);
    return qshell::sg_TriggerFailed(ctx, prefix + "-SQL Error Reading Source " + table);
  };
  const auto hdr =
        qshell::pk_ReadBranch(ctx, "SELECT * FROM POSFcstHdr WITH (NOLOCK) " + BatchCondition(ctx, run));
  if (!hdr.ok) return readFailed("POSFcstHdr", hdr.error);
  if (hdr.rows.Eof()) return qshell::sg_TriggerFailed(ctx, prefix + " - Source Batch NOT FOUND : " + run.batchNo);
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM POSFcstDet WITH (NOLOCK) " + BatchCondition(ctx, run) +
                                         " ORDER BY [TranDate] ");
  if (!read.ok) {
    return readFailed("POSFcstDet", read.error);
  }
  run.dates = std::move(read.rows);
  if (run.dates.Eof()) return qshell::sg_TriggerFailed(ctx, prefix + " - Source Details NOT FOUND : " + run.batchNo);
  return true;
}

// Queues the deletion of the HQ copies (header and lines) of the documents
// given; matched on the row's Branch, whatever their status. A branch that
// files its documents under the debtor-sharing branch shares that Branch
// with every other branch of the group, each numbering its own sales: the
// row's source branch names whose sale of the number it is.
void posman_Delete_HQDocs(SvrContext& ctx, qdb::ResultSet& headers, const std::vector<size_t>& rows) {
  for (const char* table : {"DOCHeader", "DOCDetails"}) {
    for (size_t row : rows) {
      headers.MoveTo(row);
      qshell::sg_AddSQL(ctx, std::string("DELETE FROM ") + table + " " + " WHERE [CO] = " +
                                 Q(headers["CO"].AsString()) + " AND [Branch] = " + Q(headers["Branch"].AsString()) +
                                 " AND [TxTp] = " + Q(headers["TxTp"].AsString()) +
                                 " AND [DocNo] = " + Q(headers["DocNo"].AsString()) +
                                 " AND [SourceBranch] = " + Q(headers["SourceBranch"].AsString()));
    }
  }
}

std::string posman_Copy_DocHeader(const qdb::ResultSet& headers) {
  return qrec::CopyInsert("DOCHeader", HeaderColumns(), headers);
}

enum class Lines { Found, None, ReadFailed };

// The document's branch lines as INSERTs, in the order the server returns them.
Lines posman_Copy_DocDetails(SvrContext& ctx, PosmanRun& run, const std::string& txTp, const std::string& docNo,
                             std::vector<std::string>& out) {
  qdb::ResultSet lines;
  auto read = qshell::pk_ReadBranch(ctx, std::string("SELECT * FROM DOCDetails WITH (NOLOCK) ") +
                                         " WHERE [CO] = " + Q(ctx.CurTrig.CO) + " AND [SourceBranch] = " +
                                         Q(ctx.CurTrig.Branch) + " AND [TxTp] = " + Q(txTp) + " AND [DocNo] = " + Q(docNo));
  if (!read.ok) {
    qshell::pk_ShowTableError(ctx, "DOCDetails", read.error, "SysPOSMAN", "posman_Copy_DocDetails");
    run.Fail("[SysPOSMAN - posman_Copy_DocDetails] SQL Error Reading DOCDetails : " + docNo, read.error);
    return Lines::ReadFailed;
  }
  lines = std::move(read.rows);
  if (lines.Eof()) return Lines::None;
  for (; !lines.Eof(); lines.Next()) out.push_back(qrec::CopyInsert("DOCDetails", LineColumns(), lines));
  return Lines::Found;
}

// Replaces at HQ the documents of one chunk in one transaction: their old
// copies are deleted and the branch rows inserted together, so a chunk that
// fails leaves the earlier copies in place. A document whose lines cannot be
// read is left out of the chunk altogether.
void UploadChunk(SvrContext& ctx, PosmanRun& run, qdb::ResultSet& headers, size_t from, size_t to,
                 const std::string& date) {
  std::vector<size_t> rows;
  std::vector<std::string> inserts;
  for (size_t row = from; row < to; ++row) {
    headers.MoveTo(row);
    std::vector<std::string> doc = {posman_Copy_DocHeader(headers)};
    if (posman_Copy_DocDetails(ctx, run, headers["TxTp"].AsString(), headers["DocNo"].AsString(), doc) ==
        Lines::ReadFailed)
      continue;
    rows.push_back(row);
    inserts.insert(inserts.end(), doc.begin(), doc.end());
  }
  qshell::sg_ClearSQL(ctx);
  posman_Delete_HQDocs(ctx, headers, rows);
  for (const auto& sql : inserts) qshell::sg_AddSQL(ctx, sql);
  if (!qshell::sg_ExecSQL(ctx))
    run.Fail("[SysPOSMAN - Process_Branch_Document] Error Uploading Docs for : " + date, ctx.LastBatchError);
}

bool Process_Branch_Document(SvrContext& ctx, PosmanRun& run, const std::string& date) {
  const std::string txTp = ctx.CurTrig.TxTp;
  qdb::ResultSet headers;
  auto read = qshell::pk_ReadBranch(ctx, std::string("SELECT * FROM DOCHeader WITH (NOLOCK) ") + " WHERE [CO] = " +
                                         Q(ctx.CurTrig.CO) + " AND [SourceBranch] = " + Q(ctx.CurTrig.Branch) +
                                         " AND [TxTp] = " + Q("POSCSH") + " AND [TranDate] = " + Q(date) +
                                         " AND [Status] = " + Q("W"));
  if (!read.ok) {
    qshell::pk_ShowTableError(ctx, "DOCHeader", read.error, "SysPOSMAN", "Process_Branch_Document");
    run.Fail("[SysPOSMAN - Process_Branch_Document] SQL Error Reading DOCHeader for : " + date, read.error);
    return false;
  }
  headers = std::move(read.rows);
  if (headers.Eof()) return false;
  const size_t n = headers.RecordCount();
  const std::string count = std::to_string(n);
  qshell::sg_Log(ctx, "[" + txTp + "] : Deleting Recods for : " + date);
  qshell::sg_Log(ctx, "[" + txTp + "] : Processing Date : " + date + " Uploading Docs: " + count);
  for (size_t from = 0; from < n; from += kChunk) {
    const size_t to = std::min(n, from + kChunk);
    UploadChunk(ctx, run, headers, from, to, date);
    if (to - from == kChunk)
      qshell::sg_Log(ctx, "[" + txTp + "] : Processing Date : " + date + " Uploading Docs: " + std::to_string(to) +
                              "/" + count);
  }
  return true;
}

void posman_Process_Dates(SvrContext& ctx, PosmanRun& run) {
  for (run.dates.First(); !run.dates.Eof(); run.dates.Next())
    Process_Branch_Document(ctx, run, run.dates["TranDate"].AsString());
}

}  // namespace

bool posman_Process(SvrContext& ctx) {
  PosmanRun run;
  run.batchNo = ctx.CurTrig.DocNo;
  qshell::sg_Log(ctx, "[" + ctx.CurTrig.TxTp + "] : Processing Batch : " + run.batchNo);
  if (!posman_Read_Batch(ctx, run)) return false;
  posman_Process_Dates(ctx, run);
  // A run that went through is left to the dispatcher's forced outcome.
  if (!run.failedStep.empty()) qshell::sg_TriggerFailed(ctx, run.failedStep, run.failedCause);
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::posman_Process, &posman_Process);
}  // namespace

}  // namespace SysPOSMAN
