#include "stockdocs/SysSTKIBC.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "posting/SysWriteSvrTrig.h"
#include "shell/ProcessorKit.h"
#include "stockdocs/StkDocTables.h"

namespace SysSTKIBC {

using qplat::Q;
using qshell::SvrContext;

namespace {

// One trigger's working state.
struct Claim {
  std::string ToBranch;  // the branch claimed against
  qdb::ResultSet hdr, det;
};

// The claim header as HQ writes it: the upload's columns and the ledger trace.
const qrec::CopyColumns& ClaimHdrColumns() {
  static const qrec::CopyColumns columns = [] {
    auto c = StkDocTables::STKDocHdrColumns();
    c.push_back({"Gltrace", qrec::CopyKind::Integer});
    return c;
  }();
  return columns;
}

std::string DocSelection(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  return " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(t.Branch) + " AND [TxTp] = " + Q(qplat::Trim(t.TxTp)) +
         " AND [DocNo] = " + Q(t.DocNo);
}

bool ReadFailed(SvrContext& ctx, const std::string& step, const std::string& dbText) {
  qshell::sg_Log(ctx, step + "\r" + dbText);
  return qshell::sg_TriggerFailed(ctx, step, dbText);
}

bool stkibc_ReadDoc(SvrContext& ctx, Claim& claim) {
  auto hdr = qshell::pk_ReadBranch(ctx, "SELECT * FROM STKDocHdr WITH (NOLOCK)" + DocSelection(ctx) +
                                            " ORDER BY RecID");
  if (!hdr.ok) return ReadFailed(ctx, "[SysSTKIBC - stkibc_ReadDoc] Error Reading STKDocHdr", hdr.error);
  if (hdr.rows.Eof()) return qshell::sg_TriggerFailed(ctx, "NO StkDocHDR Record Found");
  claim.hdr = std::move(hdr.rows);
  claim.ToBranch = claim.hdr["ToBranch"].AsString();
  auto det = qshell::pk_ReadBranch(ctx, "SELECT * FROM STKDocDet WITH (NOLOCK)" + DocSelection(ctx) +
                                            " ORDER BY RecID");
  if (!det.ok) return ReadFailed(ctx, "[SysSTKIBC - stkibc_ReadDoc] Error Reading STKDocDet", det.error);
  if (det.rows.Eof()) return qshell::sg_TriggerFailed(ctx, "NO STKDocDet Record Found");
  claim.det = std::move(det.rows);
  return true;
}

enum class Found { Yes, No, Failed };

Found Exists(SvrContext& ctx, const std::string& table, const std::string& condition = "") {
  const auto read =
      qshell::pk_ReadHQ(ctx, "SELECT RecID FROM " + table + " WITH (NOLOCK)" + DocSelection(ctx) + condition);
  if (read.ok) return read.rows.Eof() ? Found::No : Found::Yes;
  const std::string text = "[SysSTKIBC - stkibc_isProcessed] Error Reading " + table + "\r" + read.error;
  qshell::sg_Log(ctx, text);
  qshell::sg_TriggerFailed(ctx, text);
  return Found::Failed;
}

// A claim is written whole in one transaction, so its raised copy at HQ means
// an earlier run did everything. (No claim writes stock transactions; their
// check is kept for documents that came some other way.) Under this branch's
// code HQ also keeps its copy of every claim another branch raised against
// this one (its ToBranch this branch), numbered by that other branch: such a
// copy is never this branch's claim, whatever its number.
Found stkibc_isProcessed(SvrContext& ctx) {
  Found f = Exists(ctx, "STKTxan");
  if (f == Found::Yes) qshell::sg_TriggerDone(ctx, "STKTxan Already Exists - Claim Already Processed Successfully");
  if (f != Found::No) return f;
  f = Exists(ctx, "STKDocHdr", " AND [ToBranch] <> " + Q(ctx.CurTrig.Branch));
  if (f == Found::Yes) qshell::sg_TriggerDone(ctx, "STKDocHdr Already Exists - Claim Already Processed Successfully");
  return f;
}

struct Stamps {
  std::string date, time;
};

// The raised claim as HQ keeps it: HQ's date and stamps, Status as raised.
void stkibc_WriteHQDocs(SvrContext& ctx, Claim& claim, const Stamps& s, qrec::CopyOverrides hdrKeys,
                        qrec::CopyOverrides lineKeys) {
  const std::string txTp = qplat::Trim(ctx.CurTrig.TxTp);
  // The header's key and date, HQ's creation stamps, no authorisation yet,
  // and the program that raised it.
  hdrKeys.insert({{"CO", ctx.CO}, {"Branch", ctx.CurTrig.Branch}, {"TxTp", txTp}, {"TranDate", s.date}});
  hdrKeys.insert({{"CreateUser", ctx.SvrUser}, {"CreateDate", s.date}, {"CreateTime", s.time},
                  {"CreateMacID", ctx.MacID}});
  hdrKeys.insert({{"AuthUser", ""}, {"AuthDate", ""}, {"Authtime", ""}, {"AuthMacID", ""}});
  hdrKeys.insert({{"Version", ctx.PrgVersion}, {"IBTType", "C"}});
  lineKeys.insert({{"CO", ctx.CO},
                   {"Branch", ctx.CurTrig.Branch},
                   {"TxTp", txTp},
                   {"DTODate", s.date},
                   {"DTOTime", s.time},
                   {"DTOUser", ctx.SvrUser},
                   {"DTOMacID", ctx.MacID},
                   {"TranDate", s.date},
                   {"AP", std::to_string(ctx.CurAP)}});
  claim.hdr.First();
  qshell::sg_AddSQL(ctx, qrec::CopyInsert("STKDocHdr", ClaimHdrColumns(), claim.hdr, hdrKeys));
  for (claim.det.First(); !claim.det.Eof(); claim.det.Next())
    qshell::sg_AddSQL(ctx, qrec::CopyInsert("STKDocDet", StkDocTables::STKDocDetColumns(), claim.det, lineKeys));
}

// The copy the claimed-against branch accepts: the HQ copy under that branch,
// Status "2" on header and lines. Built from the same branch rows as the HQ
// copy, in the same transaction.
void stkibc_WriteToBranchDocs(SvrContext& ctx, Claim& claim, const Stamps& s) {
  const qrec::CopyOverrides keys = {{"Branch", claim.ToBranch}, {"Status", "2"}};
  stkibc_WriteHQDocs(ctx, claim, s, keys, keys);
}

// Both copies and the claimed-against branch's trigger commit together.
bool WriteClaim(SvrContext& ctx, Claim& claim) {
  const Stamps s{qshell::sg_Date(ctx), qshell::sg_Time()};
  qshell::sg_ClearSQL(ctx);
  stkibc_WriteHQDocs(ctx, claim, s, {}, {});
  stkibc_WriteToBranchDocs(ctx, claim, s);
  const std::string raisingBranch = ctx.CurTrig.Branch;
  ctx.CurTrig.Branch = claim.ToBranch;
  const bool queued = qpost::swst_WriteTrigger(ctx, "STKIBC", "N", "");
  ctx.CurTrig.Branch = raisingBranch;
  if (!queued) {
    qshell::sg_ClearSQL(ctx);
    const std::string cause = ctx.CurTrig.ReturnMsg;
    return qshell::sg_TriggerFailed(ctx, "Error Creating SVRTrigger Records", cause);
  }
  return qshell::pk_ExecBatch(ctx, "[SysSTKIBC - stkibc_WriteHQDocs] Error Writing the Claim");
}

bool Raise(SvrContext& ctx, Claim& claim) {
  if (!stkibc_ReadDoc(ctx, claim)) return false;
  if (stkibc_isProcessed(ctx) != Found::No) return false;
  if (!WriteClaim(ctx, claim)) return false;
  return qshell::sg_TriggerDone(ctx, "IBT Claim Generated");
}

}  // namespace

bool stkibc_Process(SvrContext& ctx) {
  Claim claim;
  try {
    return Raise(ctx, claim);
  } catch (const qdb::DbError& e) {  // a branch value that is not of its column's kind
    qshell::sg_ClearSQL(ctx);
    return ReadFailed(ctx, "[SysSTKIBC - stkibc_Process] Error Reading the Claim", e.what());
  }
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::stkibc_Process, &stkibc_Process);
}  // namespace

}  // namespace SysSTKIBC
