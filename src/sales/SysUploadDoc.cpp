#include "sales/SysUploadDoc.h"

#include "platform/Formats.h"
#include "records/vtDOCSignatures.h"
#include "records/vtDOCSizes.h"
#include "records/vtDOCSerials.h"
#include "records/vtDOCDetLineDisp.h"
#include "records/vtDOCBins.h"
#include "records/vtDocDetails.h"
#include "records/vtDocHeader.h"
#include "records/vtDocPayments.h"
#include "records/vtSvrTrig.h"
#include "records/DocNoCut.h"
#include "records/FirstHeldRows.h"
#include "posting/DocRowWrite.h"
#include "posting/SysWriteSvrTrig.h"
#include "records/RowCopy.h"
#include "shell/ProcessorKit.h"

namespace SysUploadDoc {

using qplat::Q;
using qshell::SvrContext;

namespace {

// One trigger's working state.
struct DocUpload {
  std::string docNo;  // the trigger's: every header, line and payment written carries it
  std::string sourceAccount, sourceTxTp, sourceDate;  // of the branch header
  qdb::ResultSet header, lines, payments, sizes, serials, bins, lineDisp, signatures;
  // HQ's earlier copy goes in the batch that writes the new one.
  bool replacing = false;
};

// Header, lines and payments are keyed by the branch that captured the
// document; the other sub-rows by the debtor-sharing branch. The number is
// the trigger's, or given as the table holds it.
std::string DocumentKey(const SvrContext& ctx, bool accountFirst, const std::string& docNo) {
  const auto& t = ctx.CurTrig;
  const std::string head = " WHERE [CO] = " + Q(t.CO) + " AND [SourceBranch] = " + Q(t.Branch);
  if (accountFirst) return head + " AND [Account] = " + Q(t.Account) + " AND [TxTp] = " + Q(t.TxTp) +
                           " AND [DocNo] = " + Q(docNo);
  return head + " AND [TxTp] = " + Q(t.TxTp) + " AND [DocNo] = " + Q(docNo) + " AND [Account] = " + Q(t.Account);
}
std::string DocumentKey(const SvrContext& ctx, bool accountFirst) {
  return DocumentKey(ctx, accountFirst, ctx.CurTrig.DocNo);
}

std::string SubRowKey(const SvrContext& ctx, const std::string& docNo) {
  const auto& t = ctx.CurTrig;
  return " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(ctx.SHDEB) + " AND [TxTp] = " + Q(t.TxTp) +
         " AND [DocNo] = " + Q(docNo);
}
std::string SubRowKey(const SvrContext& ctx) { return SubRowKey(ctx, ctx.CurTrig.DocNo); }

// Signatures carry the branch that captured the document as well: under a
// shared debtor the sharing branch files every branch's signatures of the
// number, and only this branch's are read, and replaced at HQ. One stored
// without a source branch (older rows) counts as the branch's, as before.
std::string SignatureKey(const SvrContext& ctx, const std::string& docNo) {
  return SubRowKey(ctx, docNo) + " AND [SourceBranch] IN (" + Q(ctx.CurTrig.Branch) + "," + Q("") + ")";
}

// The lines and signatures go through their record classes, which keep 15
// characters of the number; the header, the payments and the plain sub-row
// copies keep it whole.
int CutRowsDocNoWidth() { return qrec::NarrowestDocNo<qrec::TDocDetails, qrec::TDOCSignatures>(); }

bool sud_ReadSourceDoc(SvrContext& ctx, DocUpload& up) {
  const std::string prefix = "[SysUploadDoc - sud_ReadSourceDoc]";
  struct Read {
    const char* table;    // as the statement names it
    const char* word;     // as the messages name it
    bool documentKey;     // else keyed by the debtor-sharing branch
    std::string where;
    const char* order;
    qdb::ResultSet* into;
  };
  const Read reads[] = {
      {"DOCHeader", "DOCHEADER", true, DocumentKey(ctx, true), "", &up.header},
      {"DOCDetails", "DOCDetails", true, DocumentKey(ctx, false), " ORDER BY [LineNo] ", &up.lines},
      {"DOCPayments", "DOCPayments", true, DocumentKey(ctx, false), "", &up.payments},
      {"DOCSizes", "DOCSizes", false, SubRowKey(ctx), " ORDER BY [LineNo]", &up.sizes},
      {"DOCSerials", "DOCSerials", false, SubRowKey(ctx), " ORDER BY [LineNo]", &up.serials},
      {"DOCBins", "DOCBins", false, SubRowKey(ctx), " ORDER BY [LineNo]", &up.bins},
      {"DOCDetLineDisp", "DOCDetLineDisp", false, SubRowKey(ctx), "", &up.lineDisp},
      {"DOCSignatures", "DOCSignatures", false, SignatureKey(ctx, ctx.CurTrig.DocNo), "", &up.signatures},
  };
  for (size_t i = 0; i < std::size(reads); ++i) {
    const Read& r = reads[i];
    auto read =
        qshell::pk_ReadBranch(ctx, std::string("SELECT * FROM [") + r.table + "] WITH (NOLOCK) " + r.where + r.order);
    if (!read.ok) {
      if (r.documentKey) {
        qshell::sg_Log(ctx, prefix + " Error Reading " + r.word + "\r" + read.error);
        return qshell::sg_TriggerFailed(ctx, prefix + "-SQL Error Reading Source " + r.word);
      }
      const std::string what = std::string("[SysUploadDoc - sud_GetSourceData] Error Reading ") + r.word;
      qshell::sg_Log(ctx, what + "\r" + read.error);
      return qshell::sg_TriggerFailed(ctx, what, read.error);
    }
    *r.into = std::move(read.rows);
    if (i == 0) {
      if (up.header.Eof()) return qshell::sg_TriggerFailed(ctx, prefix + " - Source Doc. NOT FOUND");
      up.sourceAccount = up.header["Account"].AsString();
      up.sourceTxTp = up.header["TxTp"].AsString();
      up.sourceDate = up.header["TranDate"].AsString();
    }
  }
  return true;
}

// Queues the removal of HQ's earlier copy, with every kind of sub-row. It
// commits with the rewrite or not at all: a rewrite that fails keeps the
// earlier copy. Rows written through a record class that cuts the number
// are found by that cut. The plain sub-rows of every branch's document of
// the number share the debtor-sharing branch's key, and only their source
// branch parts them; they go before the header, which tells whose rows
// without a source branch are.
void sud_DeleteTargetData(SvrContext& ctx) {
  const std::string& docNo = ctx.CurTrig.DocNo;
  const std::string own = qrec::OwnOrFirstHeldRows(
      "DOCHeader", SubRowKey(ctx, qrec::TDocHeader::CutAs("DocNo", docNo)), Q(ctx.CurTrig.Branch));
  for (const char* table : {"DOCSizes ", "DOCSerials ", "DOCBins ", "DOCDetLineDisp"})
    qshell::sg_AddSQL(ctx, std::string("DELETE FROM ") + table + SubRowKey(ctx) + " AND " + own);
  qshell::sg_AddSQL(ctx, "DELETE FROM DOCHeader " + DocumentKey(ctx, true));
  qshell::sg_AddSQL(ctx, "DELETE FROM DOCDetails" +
                             DocumentKey(ctx, false, qrec::TDocDetails::CutAs("DocNo", docNo)));
  qshell::sg_AddSQL(ctx, "DELETE FROM DOCPayments " + DocumentKey(ctx, false));
  qshell::sg_AddSQL(ctx,
                    "DELETE FROM DOCSignatures " + SignatureKey(ctx, qrec::TDOCSignatures::CutAs("DocNo", docNo)));
}

// A number whose cut lines would meet another document's is refused before
// anything is written.
bool sud_CheckCutNumber(SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  const int width = CutRowsDocNoWidth();
  const std::string candidates = qrec::DocNoCutCandidates(
      "DOCHeader", " WHERE [CO] = " + Q(t.CO) + "   AND [SourceBranch] = " + Q(t.Branch) + "   AND [TxTp] = " + Q(t.TxTp),
      t.DocNo, width);
  if (candidates.empty()) return true;
  auto read = qshell::pk_ReadHQ(ctx, candidates);
  if (!read.ok) {
    qshell::sg_Log(ctx, std::string("[SysUploadDoc - sud_Validation] Error Reading DOCHeader") + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, "[SysUploadDoc - sud_Validation] SQL Error reading DOCHeader");
  }
  const std::string other = qrec::DocNoSharingCut(read.rows, t.DocNo, width);
  if (other.empty()) return true;
  return qshell::sg_TriggerFailed(
      ctx, "[SysUploadDoc - sud_Validation] - " + qrec::DocNoCutClash(t.DocNo, other, width, "DOCDetails.DocNo"));
}

bool sud_Validation(SvrContext& ctx, DocUpload& up) {
  const auto& t = ctx.CurTrig;
  if (!sud_CheckCutNumber(ctx)) return false;
  const auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT [RecID], [TranDate], [SourceBranch] ") +
                                               "  FROM [DOCHeader] WITH (NOLOCK) " + " WHERE [CO] = " + Q(t.CO) +
                                               "   AND [SourceBranch] = " + Q(t.Branch) + "   AND [TxTp] = " +
                                               Q(t.TxTp) + "   AND [DocNo] = " + Q(t.DocNo) + "   AND [Account] = " +
                                               Q(t.Account));
  if (!read.ok) {
    qshell::sg_Log(ctx, std::string("[SysUploadDoc - sud_Validation] Error Reading DOCHeader") + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, "[SysUploadDoc - sud_Validation] SQL Error reading DOCHeader");
  }
  qshell::sg_ClearSQL(ctx);
  up.replacing = !read.rows.Eof();
  if (up.replacing) sud_DeleteTargetData(ctx);
  return true;
}

bool sud_WriteHeader(SvrContext& ctx, DocUpload& up) {
  qrec::TDocHeader h(ctx.vData.Quenlor);
  h.Prepare();
  up.header.First();
  qrec::CopyRow(h, up.header);
  h.DocTable = "DOC";
  h.DocNo = up.docNo;
  // The copy it would find is deleted in this same batch.
  if (up.replacing) h.CheckDuplicate = "N";
  if (!qpost::AddDocRow(ctx, h, "sud_WriteHeader")) return false;
  return true;
}

bool sud_WriteDetails(SvrContext& ctx, DocUpload& up) {
  qrec::TDocDetails d;
  for (up.lines.First(); !up.lines.Eof(); up.lines.Next()) {
    d.Prepare();
    qrec::CopyRow(d, up.lines);
    d.DocTable = "DOC";
    d.DocNo = up.docNo;
    if (!qpost::AddDocRow(ctx, d, "sud_WriteDetails")) return false;
  }
  return true;
}

// A payment carries the header's date and account and the served branch,
// whatever the branch's payment row holds.
bool sud_WritePayments(SvrContext& ctx, DocUpload& up) {
  qrec::TDocPayments p;
  for (up.payments.First(); !up.payments.Eof(); up.payments.Next()) {
    p.Prepare();
    qrec::CopyRow(p, up.payments);
    p.DocTable = "DOC";
    p.DocNo = up.docNo;
    p.TranDate = up.sourceDate;
    p.Account = up.sourceAccount;
    p.SourceBranch = ctx.BRANCH;
    if (!qpost::AddDocRow(ctx, p, "sud_WritePayments")) return false;
  }
  return true;
}

// Each row carries the branch whose document it is, whatever the branch
// left there (it leaves the column blank, or has none).
void WriteSubRows(SvrContext& ctx, qdb::ResultSet& rows, const char* table, const qrec::CopyColumns& columns) {
  const qrec::CopyOverrides source = {{"SourceBranch", ctx.CurTrig.Branch}};
  for (rows.First(); !rows.Eof(); rows.Next()) qshell::sg_AddSQL(ctx, qrec::CopyInsert(table, columns, rows, source));
}

// The sub-rows are copied as the branch holds them, in their record classes'
// column orders, without the classes' cuts and checks.
void sud_WriteDOCSizes(SvrContext& ctx, DocUpload& up) {
  WriteSubRows(ctx, up.sizes, "DOCSizes", qrec::ColumnsOf<qrec::TDOCSizes>());
}
void sud_WriteDOCSerials(SvrContext& ctx, DocUpload& up) {
  WriteSubRows(ctx, up.serials, "DOCSerials", qrec::ColumnsOf<qrec::TDOCSerials>());
}
void sud_WriteDOCBins(SvrContext& ctx, DocUpload& up) {
  WriteSubRows(ctx, up.bins, "DOCBins", qrec::ColumnsOf<qrec::TDOCBins>());
}
void sud_WriteDOCDetLineDisp(SvrContext& ctx, DocUpload& up) {
  WriteSubRows(ctx, up.lineDisp, "DOCDetLineDisp", qrec::ColumnsOf<qrec::TDOCDetLineDisp>());
}

bool sud_WriteDOCSignatures(SvrContext& ctx, DocUpload& up) {
  qrec::TDOCSignatures s;
  for (up.signatures.First(); !up.signatures.Eof(); up.signatures.Next()) {
    s.Prepare();
    qrec::CopyRow(s, up.signatures);
    if (!qpost::AddDocRow(ctx, s, "sud_WriteDOCSignatures")) return false;
  }
  return true;
}

bool CompanyTableError(SvrContext& ctx, const std::string& table, const std::string& error) {
  qshell::pk_ShowTableError(ctx, table, error, "SysUploadDoc", "sud_Check_InterCompany");
  return qshell::sg_TriggerFailed(ctx, "[SysUploadDoc - sud_Check_InterCompany] SQL Error Reading " + table, error);
}

// A debtor that is a company of the group (company parameter 64) tells every
// branch of the group's companies, in branch order, through "GSMGRV". A blank
// parameter switches the check off: it would otherwise match every debtor
// without a group and every company without one.
bool sud_Check_InterCompany(SvrContext& ctx, DocUpload& up) {
  const std::string& group = ctx.ParamTables.par_CO[64];
  if (qplat::Trim(group).empty()) return true;
  qdb::ResultSet debtor, branches;
  auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT [GroupType], [GroupCode]") +
                                     "  FROM [DEBMaster]  WITH (NOLOCK)" + " WHERE [CO] = " + Q(ctx.CO) +
                                     "   AND [Branch] = " + Q(ctx.SHDEB) + "   AND [Account] = " + Q(up.sourceAccount));
  if (!read.ok) {
    return CompanyTableError(ctx, "DEBMaster", read.error);
  }
  debtor = std::move(read.rows);
  if (debtor.Eof() || debtor["GroupCode"].AsString() != qplat::Trim(group)) return true;
  auto companies = qshell::pk_ReadHQ(ctx, std::string("SELECT T1.[CO], T1.[Branch] ") +
                                          "  FROM [SysCompany] T0 WITH (NOLOCK)" +
                                          " INNER JOIN [SysBranch] T1 WITH (NOLOCK)" + "    ON T0.[CO] = T1.[CO]" +
                                          " WHERE T0.[COGroup] = " + Q(group) + " ORDER BY T1.[Branch]");
  if (!companies.ok) {
    return CompanyTableError(ctx, "SysCompany", companies.error);
  }
  branches = std::move(companies.rows);
  if (branches.Eof()) return true;
  qshell::sg_ClearSQL(ctx);
  qrec::TSvrTrig t(ctx.vData.Quenlor);
  const std::string what = "[SysUploadDoc - sud_Check_InterCompany] Error Writing Trigger GSMGRV";
  for (; !branches.Eof(); branches.Next()) {
    t.Prepare();
    t.CO = branches["CO"].AsString();
    t.Branch = branches["Branch"].AsString();
    t.TxTp = "GSMGRV";
    t.Account = up.sourceAccount;
    t.DocNo = up.docNo;
    t.StockCode = up.sourceTxTp;
    t.Text1 = ctx.CurTrig.CO;
    t.Text2 = ctx.CurTrig.Branch;
    t.CreateDate = qshell::sg_Date(ctx);
    t.CreateTime = qshell::sg_Time();
    t.CreateUser = ctx.SvrUser;
    t.CreateMacID = ctx.MacID;
    // The document comes again after this batch committed (a write-back lost,
    // a process killed before the posting): a branch's copy still pending
    // serves, as a re-broadcast's does.
    const auto pending =
        qshell::pk_ReadHQ(ctx, qpost::swst_PendingTwinsSQL(t) + " AND [Branch] = " + Q(t.Branch));
    if (!pending.ok) {
      const std::string reading = "[SysUploadDoc - sud_Check_InterCompany] Error Reading SvrTrig";
      qshell::sg_Log(ctx, reading + "\r" + pending.error);
      qshell::sg_ClearSQL(ctx);
      return qshell::sg_TriggerFailed(ctx, reading, pending.error);
    }
    if (!pending.rows.Eof()) continue;
    if (!qshell::pk_AddRecordRow(ctx, t, [&](const std::string& result) {
          qshell::sg_Log(ctx, what + "\r" + result);
          qshell::sg_ClearSQL(ctx);
          return qshell::sg_TriggerFailed(ctx, what);
        }))
      return false;
  }
  if (ctx.SQLBatch.Empty()) return true;
  return qshell::pk_ExecBatch(ctx, what);
}

// The document's rows, joining the upload's transaction.
bool sud_WriteTargetData(SvrContext& ctx, DocUpload& up) {
  if (!sud_WriteHeader(ctx, up) || !sud_WriteDetails(ctx, up) || !sud_WritePayments(ctx, up)) {
    qshell::sg_ClearSQL(ctx);
    return false;
  }
  sud_WriteDOCSizes(ctx, up);
  sud_WriteDOCSerials(ctx, up);
  sud_WriteDOCBins(ctx, up);
  sud_WriteDOCDetLineDisp(ctx, up);
  if (!sud_WriteDOCSignatures(ctx, up)) {
    qshell::sg_ClearSQL(ctx);
    return false;
  }
  return qshell::pk_ExecBatch(ctx, "[SysUploadDoc - sud_WriteTargetData] Error Writing Document");
}

// The read that decides whether HQ holds a copy to replace, the delete and
// the rewrite are one HQ transaction; the group's triggers only once it has
// committed, so no company hears of a receipt HQ does not hold.
bool sud_UploadDocument(SvrContext& ctx, DocUpload& up) {
  {
    qshell::HqTransaction upload(ctx);
    if (!sud_Validation(ctx, up) || !sud_WriteTargetData(ctx, up)) return false;
    if (!upload.Commit())
      return qshell::sg_TriggerFailed(ctx, "[SysUploadDoc - sud_WriteTargetData] Error Writing Document",
                                      ctx.LastBatchError);
  }
  return sud_Check_InterCompany(ctx, up);
}

}  // namespace

bool sud_UploadDoc(SvrContext& ctx) {
  DocUpload up;
  const auto& t = ctx.CurTrig;
  up.docNo = t.DocNo;
  const std::string prefix = qshell::pk_TriggerTag(ctx);
  qshell::sg_Log(ctx, prefix + " : sud_UploadDoc...START");
  // Every step that stops ends the trigger "5" with its message.
  if (!sud_ReadSourceDoc(ctx, up) || !sud_UploadDocument(ctx, up))
    return qshell::sg_TriggerFailed(ctx, ctx.CurTrig.ReturnMsg);
  qshell::sg_Log(ctx, prefix + " : sud_UploadDoc...DONE");
  // The message stays what it was: the debtor stage that follows sets its own.
  return qshell::sg_TriggerDone(ctx, ctx.CurTrig.ReturnMsg);
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::sud_UploadDoc, &sud_UploadDoc);
}  // namespace

}  // namespace SysUploadDoc
