#include "stockdocs/SysSTKIRO.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "db/DbError.h"
#include "db/QTextCollation.h"
#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "posting/SysWriteSvrTrig.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"
#include "stockdocs/StkDocTables.h"

namespace SysSTKIRO {

using qplat::Q;
using qshell::SvrContext;

namespace {

// One trigger's working state.
struct RequestCopy {
  std::string ToBranch;  // the supplying branch
  qdb::ResultSet hdr, lines;
  // The requester's copy at HQ carries a booking and was left as it was: the
  // supplier's copy is then left too, or a request sent again would refresh it
  // and tell the supplying branch once more.
  bool requesterCopyKept = false;
};

std::string Keys(const SvrContext& ctx, const std::string& branch, const std::string& txTp) {
  return " WHERE CO = " + Q(ctx.CurTrig.CO) + " AND Branch = " + Q(branch) + " AND TxTp = " + Q(txTp) +
         " AND IBRReqNo = " + Q(ctx.CurTrig.DocNo);
}

std::string DocKey(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  return "[" + t.CO + "/" + t.Branch + "]-[" + t.TxTp + "] : " + t.DocNo;
}

// A read the database refuses ends the trigger "5" naming what failed.
bool Read(SvrContext& ctx, qshell::KitRead (*reader)(SvrContext&, const std::string&), const std::string& sql,
          const std::string& what, qdb::ResultSet& out, bool cutMessage = false) {
  auto read = reader(ctx, sql);
  if (!read.ok) {
    const std::string text = what + "\r" + read.error;
    qshell::sg_Log(ctx, text);
    if (cutMessage)
      qshell::sg_TriggerFailed(ctx, text.substr(0, 200));
    else
      qshell::sg_TriggerFailed(ctx, what, read.error);
    return false;
  }
  out = std::move(read.rows);
  return true;
}

bool stkiro_GetSourceData(SvrContext& ctx, RequestCopy& rq) {
  const std::string keys = Keys(ctx, ctx.CurTrig.Branch, ctx.CurTrig.TxTp);
  if (!Read(ctx, qshell::pk_ReadBranch, "SELECT * FROM STKIBTReqHdr WITH (NOLOCK)" + keys + " ORDER BY RecID",
            "[SysSTKIRO - stkiro_GetSourceData] Error Reading STKIBTReqHdr", rq.hdr, true))
    return false;
  if (rq.hdr.Eof()) {
    qshell::sg_TriggerFailed(ctx, "NO Source STKIBTReqHdr Record Found : " + DocKey(ctx));
    return false;
  }
  rq.ToBranch = rq.hdr["ToBranch"].AsString();
  if (!Read(ctx, qshell::pk_ReadBranch, "SELECT * FROM STKIBTReqDetl WITH (NOLOCK)" + keys + " ORDER BY RecID",
            "[SysSTKIRO - stkiro_GetSourceData] Error Reading STKIBTReqDetl", rq.lines, true))
    return false;
  if (rq.lines.Eof()) {
    qshell::sg_TriggerFailed(ctx, "NO Source STKIBTReqDetl Records Found :" + DocKey(ctx));
    return false;
  }
  return true;
}

// What HQ holds of one copy of the request: whether it is there, and whether
// a transfer or receipt has been booked against it.
struct HqCopy {
  bool found = false;
  bool open = true;
};

bool SameCode(const std::string& a, const std::string& b) {
  return qdb::QTextCompare(nullptr, static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()), b.data()) == 0;
}

// A line of a copy as far as transfers book on it: the item, the quantity
// transferred (in the form it is written) and the latest transfer.
struct Booking {
  std::string StockCode, LinkCode, IBTQty;
  int64_t IBTNo = 0;
  bool Same(const Booking& o) const {
    return SameCode(StockCode, o.StockCode) && SameCode(LinkCode, o.LinkCode) && IBTQty == o.IBTQty &&
           IBTNo == o.IBTNo;
  }
};

Booking BookingOf(const qdb::ResultSet& row) {
  return {row["StockCode"].AsString(), row["LinkCode"].AsString(), qplat::FloatToStr(row["IBTQty"].AsFloat()),
          row["IBTNo"].AsInteger()};
}

// An over-filled line leaves the header "O", so the header alone cannot tell
// that a transfer or receipt has been booked: a line of HQ's copy carrying a
// quantity or transfer number that no line of the rows it would be rewritten
// from carries is one, and the rewrite would lose it.
bool CarriesBookings(qdb::ResultSet& hqLines, qdb::ResultSet& source) {
  std::vector<Booking> unmatched;
  for (source.First(); !source.Eof(); source.Next()) unmatched.push_back(BookingOf(source));
  for (hqLines.First(); !hqLines.Eof(); hqLines.Next()) {
    const Booking line = BookingOf(hqLines);
    if (line.IBTQty == qplat::FloatToStr(0) && line.IBTNo == 0) continue;
    const auto it = std::find_if(unmatched.begin(), unmatched.end(), [&](const Booking& b) { return b.Same(line); });
    if (it == unmatched.end()) return true;
    unmatched.erase(it);
  }
  return false;
}

// A copy is open (rewritten from its source rows) while its header is "O" and
// its lines carry no booking that the source rows do not carry themselves.
// The supplying branch's server books transfers on the copy at any moment, so
// the look-up runs in the transaction that rewrites the copy, its rows held
// against that server's increments until the rewrite commits.
bool stkiro_CheckDocExists(SvrContext& ctx, const std::string& branch, const std::string& txTp,
                           qdb::ResultSet& source, HqCopy& copy) {
  qdb::ResultSet rs;
  if (!Read(ctx, qshell::pk_ReadHQ,
            "SELECT RecID, Status FROM STKIBTReqHdr WITH (UPDLOCK, HOLDLOCK)" + Keys(ctx, branch, txTp) +
                " ORDER BY RecID",
            "[SysSTKIRO - stkiro_CheckDocExists] Error Reading STKIBTReqHdr", rs))
    return false;
  copy.found = !rs.Eof();
  for (; !rs.Eof(); rs.Next())
    if (rs["Status"].AsString() != "O") copy.open = false;
  if (!copy.found || !copy.open) return true;
  const std::string what = "[SysSTKIRO - stkiro_CheckDocExists] Error Reading STKIBTReqDetl";
  if (!Read(ctx, qshell::pk_ReadHQ,
            "SELECT StockCode, LinkCode, IBTQty, IBTNo FROM STKIBTReqDetl WITH (UPDLOCK, HOLDLOCK)" +
                Keys(ctx, branch, txTp) + " ORDER BY RecID",
            what, rs))
    return false;
  try {
    copy.open = !CarriesBookings(rs, source);
  } catch (const qdb::DbError& e) {
    qshell::sg_Log(ctx, what + "\r" + e.what());
    qshell::sg_TriggerFailed(ctx, what, e.what());
    return false;
  }
  return true;
}

void DeleteCopy(SvrContext& ctx, const std::string& branch, const std::string& txTp) {
  qshell::sg_AddSQL(ctx, "DELETE FROM STKIBTReqHdr " + Keys(ctx, branch, txTp));
  qshell::sg_AddSQL(ctx, "DELETE FROM STKIBTReqDetl " + Keys(ctx, branch, txTp));
}

// The rewrite joins the transaction its look-up ran in; both commit together.
bool Execute(SvrContext& ctx, qshell::HqTransaction& tx, const std::string& step) {
  if (qshell::sg_ExecSQL(ctx) && tx.Commit()) return true;
  qshell::sg_TriggerFailed(ctx, step, ctx.LastBatchError);
  return false;
}

// The requesting branch's copy is replaced whole, old and new in one
// transaction, while nothing has been received against it.
bool stkiro_WriteHQRequest(SvrContext& ctx, RequestCopy& rq) {
  qshell::HqTransaction tx(ctx);
  HqCopy copy;
  if (!stkiro_CheckDocExists(ctx, ctx.CurTrig.Branch, ctx.CurTrig.TxTp, rq.lines, copy)) return false;
  if (copy.found && !copy.open) {
    rq.requesterCopyKept = true;
    return true;
  }
  qshell::sg_ClearSQL(ctx);
  try {
    if (copy.found) DeleteCopy(ctx, ctx.CurTrig.Branch, ctx.CurTrig.TxTp);
    const qrec::CopyOverrides keys = {{"CO", ctx.CurTrig.CO}, {"Branch", ctx.CurTrig.Branch}};
    auto hdrKeys = keys;
    hdrKeys.emplace("TxTp", ctx.CurTrig.TxTp);
    rq.hdr.First();
    qshell::sg_AddSQL(ctx, qrec::CopyInsert("STKIBTReqHdr", StkDocTables::STKIBTReqHdrColumns(), rq.hdr, hdrKeys));
    for (rq.lines.First(); !rq.lines.Eof(); rq.lines.Next())
      qshell::sg_AddSQL(ctx, qrec::CopyInsert("STKIBTReqDetl", StkDocTables::STKIBTReqDetlColumns(), rq.lines, keys));
  } catch (const qdb::DbError& e) {
    qshell::sg_ClearSQL(ctx);
    qshell::sg_TriggerFailed(ctx, "[SysSTKIRO - stkiro_WriteHQRequest] Error Writing STKIBTReqHdr", e.what());
    return false;
  }
  return Execute(ctx, tx, "[SysSTKIRO - stkiro_WriteHQRequest] Error Writing STKIBTReqHdr");
}

bool stkiro_GetRequestedBranches(SvrContext& ctx, RequestCopy& rq) {
  qshell::sg_ClearSQL(ctx);
  const std::string keys = Keys(ctx, ctx.CurTrig.Branch, ctx.CurTrig.TxTp);
  if (!Read(ctx, qshell::pk_ReadHQ, "SELECT * FROM STKIBTReqHdr WITH (NOLOCK)" + keys + " ORDER BY RecID",
            "[SysSTKIRO - stkiro_GetRequestedBranches] Error Reading STKIBTReqHdr", rq.hdr))
    return false;
  if (rq.hdr.Eof()) {
    qshell::sg_TriggerFailed(ctx, "[stkiro_GetRequestedBranches] NO STKIBTReqHdr Record Found");
    return false;
  }
  if (!Read(ctx, qshell::pk_ReadHQ, "SELECT * FROM STKIBTReqDetl WITH (NOLOCK)" + keys + " ORDER BY RecID",
            "[SysSTKIRO - stkiro_GetRequestedBranches] Error Reading STKIBTReqDetl", rq.lines))
    return false;
  if (rq.lines.Eof()) {
    qshell::sg_TriggerFailed(ctx, "[stkiro_GetRequestedBranches] NO STKIBTReqDetl Record Found");
    return false;
  }
  return true;
}

// The supplying branch's copy, "O" with the server's stamps. It is rewritten
// only while no transfer has run against it, and the branch is told only
// with a copy written (and not twice while the first trigger still waits).
bool stkiro_WriteBranchRequest(SvrContext& ctx, RequestCopy& rq) {
  qshell::HqTransaction tx(ctx);
  HqCopy copy;
  if (!stkiro_CheckDocExists(ctx, rq.ToBranch, "STKIRI", rq.lines, copy)) return false;
  if (copy.found && (!copy.open || rq.requesterCopyKept)) return true;
  qshell::sg_ClearSQL(ctx);
  try {
    if (copy.found) DeleteCopy(ctx, rq.ToBranch, "STKIRI");
    const qrec::CopyOverrides keys = {{"CO", ctx.CurTrig.CO}, {"Branch", rq.ToBranch}, {"TxTp", "STKIRI"}};
    auto hdrKeys = keys;
    hdrKeys.insert({{"Status", "O"},
                    {"DTODate", qshell::sg_Date(ctx)},
                    {"DTOTime", qshell::sg_Time()},
                    {"DTOUser", ctx.SvrUser},
                    {"DTOMacID", ctx.MacID}});
    rq.hdr.First();
    qshell::sg_AddSQL(ctx, qrec::CopyInsert("STKIBTReqHdr", StkDocTables::STKIBTReqHdrColumns(), rq.hdr, hdrKeys));
    for (rq.lines.First(); !rq.lines.Eof(); rq.lines.Next())
      qshell::sg_AddSQL(ctx, qrec::CopyInsert("STKIBTReqDetl", StkDocTables::STKIBTReqDetlColumns(), rq.lines, keys));
  } catch (const qdb::DbError& e) {
    qshell::sg_ClearSQL(ctx);
    qshell::sg_TriggerFailed(ctx, "[SysSTKIRO - stkiro_WriteBranchRequest] Error Writing STKIBTReqHdr", e.what());
    return false;
  }
  const std::string requester = ctx.CurTrig.Branch;
  ctx.CurTrig.Branch = rq.ToBranch;
  const bool queued = qpost::swst_WriteTrigger(ctx, "STKIRI", "N", "");
  ctx.CurTrig.Branch = requester;
  if (!queued) {
    qshell::sg_ClearSQL(ctx);
    return qshell::sg_TriggerFailed(ctx, "Unable To Write Request Branch Triggers");
  }
  return Execute(ctx, tx, "[SysSTKIRO - stkiro_WriteBranchRequest] Error Writing STKIBTReqHdr");
}

}  // namespace

bool stkiro_Process(SvrContext& ctx) {
  RequestCopy rq;
  return stkiro_GetSourceData(ctx, rq) && stkiro_WriteHQRequest(ctx, rq) && stkiro_GetRequestedBranches(ctx, rq) &&
         stkiro_WriteBranchRequest(ctx, rq);
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::stkiro_Process, &stkiro_Process);
}  // namespace

}  // namespace SysSTKIRO
