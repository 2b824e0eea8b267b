#include "stockdocs/SysUplStkDoc.h"

#include <cstdint>
#include <vector>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "records/vtStkTxan.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"
#include "stockdocs/StkDocTables.h"
#include "stockdocs/SysSTKVPN.h"
#include "stockmaster/SysCheckRange.h"

namespace SysUplStkDoc {

using qplat::Q;
using qshell::SvrContext;

namespace {

const std::string kLog = "[SysUploadStkDoc - sud_GetSourceData] ";

// One trigger's working state.
struct StkDocUpload {
  std::string VirtualCard = "N";
  int64_t HdrRecID = 0;  // of the branch header
  std::string ToBranch;
  bool hqCopyFound = false;  // an earlier HQ copy, replaced in the copy's own transaction
  qdb::ResultSet hdr, det, sizes, serials, bins, txans;
};

// The header is always selected by its exact type; the rows below it of an
// adjustment go with it whatever adjustment type ("STKAD...") they carry.
std::string HeaderSelection(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  return " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(t.Branch) + " AND [TxTp] = " + Q(t.TxTp) +
         " AND [DocNo] = " + Q(t.DocNo);
}

std::string RowSelection(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  const std::string first5 = t.TxTp.substr(0, 5);
  const std::string txTp = first5 == "STKAD" ? " AND [TxTp] LIKE " + Q(first5 + "%") : " AND [TxTp] = " + Q(t.TxTp);
  return " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(t.Branch) + txTp + " AND [DocNo] = " + Q(t.DocNo);
}

// An adjustment's stock transactions are the movements of its own lines, of
// the lines' types or the header's: never a stock take's of the same number.
std::string TxanSelection(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  if (t.TxTp.substr(0, 5) != "STKAD") return RowSelection(ctx);
  return RowSelection(ctx) + " AND " + StkDocTables::AdjustmentLineTxan(t.CO, t.Branch, t.DocNo, t.TxTp, true);
}

std::string DocKey(const SvrContext& ctx, const std::string& branch) {
  const auto& t = ctx.CurTrig;
  return "[" + t.CO + "/" + branch + "]-[" + t.TxTp + "] : " + t.DocNo;
}

// Reads one branch table of the document; a refused read ends the upload "5".
bool ReadBranch(SvrContext& ctx, const std::string& table, const std::string& sql, qdb::ResultSet& out) {
  auto read = qshell::pk_ReadBranch(ctx, sql);
  if (!read.ok) {
    const std::string text = kLog + "Error Reading " + table + "\r" + read.error;
    qshell::sg_Log(ctx, text);
    qshell::sg_TriggerFailed(ctx, text.substr(0, 200));
    return false;
  }
  out = std::move(read.rows);
  return true;
}

bool sud_GetSourceData(SvrContext& ctx, StkDocUpload& up) {
  qshell::sg_Log(ctx, kLog + "Reading Source Data");
  if (!ReadBranch(ctx, "STKDocHdr",
                  "SELECT * FROM STKDocHdr WITH (NOLOCK) " + HeaderSelection(ctx) + " ORDER BY [RecID]", up.hdr))
    return false;
  if (up.hdr.Eof()) {
    qshell::sg_TriggerFailed(ctx, "NO Source STKDocHdr Record Found : " + DocKey(ctx, ctx.CurTrig.Branch));
    return false;
  }
  up.HdrRecID = up.hdr["RecID"].AsInteger();
  up.ToBranch = up.hdr["ToBranch"].AsString();

  const std::string rows = RowSelection(ctx);
  if (!ReadBranch(ctx, "STKDocDet", "SELECT * FROM STKDocDet WITH (NOLOCK) " + rows + " ORDER BY [LineNo] ", up.det))
    return false;
  if (up.det.Eof()) {
    qshell::sg_TriggerFailed(ctx, "NO Source STKDocDet Records Found :" + DocKey(ctx, ctx.CurTrig.Branch));
    return false;
  }
  if (!ReadBranch(ctx, "STKDocSizes", "SELECT * FROM STKDocSizes WITH (NOLOCK) " + rows + " ORDER BY [LineNo] ",
                  up.sizes) ||
      !ReadBranch(ctx, "STKDocSerials", "SELECT * FROM STKDocSerials WITH (NOLOCK) " + rows + " ORDER BY [LineNo] ",
                  up.serials) ||
      !ReadBranch(ctx, "STKDocBins", "SELECT * FROM STKDocBins WITH (NOLOCK) " + rows + " ORDER BY [LineNo] ",
                  up.bins) ||
      !ReadBranch(ctx, "STKTxan", "SELECT * FROM STKTxan WITH (NOLOCK) " + TxanSelection(ctx) + " ORDER BY [RecID] ",
                  up.txans))
    return false;
  qshell::sg_Log(ctx, kLog + "Reading Source Data...DONE");
  return true;
}

// Looks for an earlier HQ copy. It is not deleted here: its delete goes into
// the new copy's transaction, so HQ never holds the document half or not at
// all, and a refused range check leaves it in place. A posted warehouse
// transfer or adjustment is not replaced at all.
bool sud_Validation(SvrContext& ctx, StkDocUpload& up, bool& posted) {
  posted = false;
  qdb::ResultSet rs;
  auto read = qshell::pk_ReadHQ(ctx, "SELECT [RecID], [Status] FROM STKDocHdr WITH (NOLOCK) " + HeaderSelection(ctx));
  if (!read.ok) {
    const std::string step = "[SysUplStkDoc - sud_Validation] Error Reading STKDocHdr";
    qshell::sg_Log(ctx, step + "\r" + read.error);
    qshell::sg_TriggerFailed(ctx, step, read.error);
    return false;
  }
  rs = std::move(read.rows);
  up.hqCopyFound = !rs.Eof();
  const std::string& txTp = ctx.CurTrig.TxTp;
  for (; !rs.Eof(); rs.Next())
    if ((txTp == "STKWHT" || txTp == "STKADJ") && rs["Status"].AsString() == "9") posted = true;
  return true;
}

// The stock transactions go first: an adjustment's are found through the
// earlier copy's lines.
void sud_DeleteTargetData(SvrContext& ctx) {
  const std::string rows = RowSelection(ctx);
  qshell::sg_AddSQL(ctx, "DELETE FROM STKTxan " + TxanSelection(ctx));
  qshell::sg_AddSQL(ctx, "DELETE FROM STKDocHdr " + HeaderSelection(ctx));
  for (const char* table : {"STKDocDet", "STKDocSizes", "STKDocSerials", "STKDocBins"})
    qshell::sg_AddSQL(ctx, std::string("DELETE FROM ") + table + " " + rows);
}

bool sud_CheckItem_At_Branch(SvrContext& ctx, const std::string& branch, const std::string& stockCode,
                             const std::string& linkCode) {
  const auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT [RecID] FROM STKMaster WITH (NOLOCK) ") +
                                            " WHERE [CO] = " + Q(ctx.CurTrig.CO) + " AND [Branch] = " + Q(branch) +
                                            " AND [StockCode] = " + Q(stockCode) + " AND [LinkCode] = " + Q(linkCode));
  if (!read.ok) {
    qshell::pk_ShowTableError(ctx, "STKMaster", read.error, "SysUplStkDoc", "sud_CheckItem_At_Branch");
    return false;
  }
  return !read.rows.Eof();
}

// Every item of a transfer out must be known at the receiving branch. The
// ranging commits as it goes and empties SQLBatch, so the branch's line
// updates are kept here and sent after the last line.
bool sud_ValidateIBT(SvrContext& ctx, StkDocUpload& up) {
  qshell::sg_Log(ctx, kLog + "Validating IBT");
  std::string code = "7";
  up.ToBranch = up.hdr["ToBranch"].AsString();
  qshell::sg_ClearSQL(ctx);
  std::vector<std::string> branchUpdates;
  for (up.det.First(); !up.det.Eof(); up.det.Next()) {
    const std::string stockCode = up.det["StockCode"].AsString();
    const std::string linkCode = up.det["LinkCode"].AsString();
    qshell::sg_Log(ctx, kLog + "Reading Line");
    qshell::sg_Log(ctx, kLog + "Reading Line : StockCode : " + stockCode);
    if (!sud_CheckItem_At_Branch(ctx, up.ToBranch, stockCode, linkCode)) {
      qshell::sg_Log(ctx, kLog + "Checking Item at Branch: StockCode : " + stockCode);
      SysCheckRange::CheckRangeInputRec check{ctx.CurTrig.CO, up.ToBranch, stockCode, linkCode};
      if (!SysCheckRange::gsmcr_CheckRange(ctx, check)) {
        branchUpdates.push_back(std::string("UPDATE STKDocDet SET ") + "[Status] = " + Q("5") +
                                " WHERE [RecID] = " + qplat::QI(up.det["RecID"].AsInteger()));
        code = "5";
        qshell::sg_TriggerFailed(ctx, "TO Branch Items Range Error : " + DocKey(ctx, up.ToBranch) + " - (" + stockCode +
                                          "/" + linkCode + ")");
      }
    }
    qshell::sg_Log(ctx, kLog + "Reading NEXT RECORD...");
  }
  if (code == "7") {
    qshell::sg_Log(ctx, kLog + "Validating IBT...DONE");
    return true;
  }
  qshell::sg_ClearSQL(ctx);
  for (const auto& sql : branchUpdates) qshell::sg_AddSQL(ctx, sql);
  qshell::sg_AddSQL(ctx, std::string("UPDATE STKDocHdr SET ") + " [Status] = " + Q("5") +
                             " WHERE [RecID] = " + qplat::QI(up.HdrRecID));
  qshell::sg_ExecBranchSQL(ctx);
  qshell::sg_Log(ctx, kLog + "Validating IBT...DONE");
  return false;
}

void AddInserts(SvrContext& ctx, const char* table, const qrec::CopyColumns& columns, qdb::ResultSet& rows,
                const qrec::CopyOverrides& overrides = {}) {
  for (rows.First(); !rows.Eof(); rows.Next())
    qshell::sg_AddSQL(ctx, qrec::CopyInsert(table, columns, rows, overrides));
}

bool sud_WriteTargetData(SvrContext& ctx, StkDocUpload& up) {
  qshell::sg_Log(ctx, kLog + "Writing Target Data...");
  qshell::sg_ClearSQL(ctx);
  try {
    if (up.hqCopyFound) sud_DeleteTargetData(ctx);
    up.hdr.First();
    qshell::sg_AddSQL(ctx, qrec::CopyInsert("STKDocHdr", StkDocTables::STKDocHdrColumns(), up.hdr, {{"Status", "7"}}));
    for (up.det.First(); !up.det.Eof(); up.det.Next()) {
      if (up.det["VirtualCard"].AsString() == "Y") up.VirtualCard = "Y";
      qshell::sg_AddSQL(ctx, qrec::CopyInsert("STKDocDet", StkDocTables::STKDocDetColumns(), up.det));
    }
    AddInserts(ctx, "STKDocSizes", StkDocTables::STKDocSizesColumns(), up.sizes);
    AddInserts(ctx, "STKDocSerials", StkDocTables::STKDocSerialsColumns(), up.serials);
    AddInserts(ctx, "STKDocBins", StkDocTables::STKDocBinsColumns(), up.bins);
    AddInserts(ctx, "[STKTxan]", qrec::ColumnsOf<qrec::TStkTxan>(), up.txans);
  } catch (const qdb::DbError& e) {  // a branch value that is not of its column's kind
    qshell::sg_ClearSQL(ctx);
    qshell::sg_TriggerFailed(ctx, kLog + "Writing Target Data", e.what());
    return false;
  }
  if (!qshell::sg_ExecSQL(ctx)) {
    qshell::sg_TriggerFailed(ctx, kLog + "Writing Target Data", ctx.LastBatchError);
    return false;
  }
  qshell::sg_Log(ctx, kLog + "Writing Target Data...DONE");
  return true;
}

}  // namespace

bool sud_UploadStkDoc(SvrContext& ctx) {
  StkDocUpload up;
  if (!sud_GetSourceData(ctx, up)) return false;
  bool posted = false;
  if (!sud_Validation(ctx, up, posted)) return false;
  if (posted) return true;  // the type's processor finds its own work done and says so
  if (ctx.CurTrig.TxTp.substr(0, 5) == "STKIB" && !sud_ValidateIBT(ctx, up)) return false;
  if (!sud_WriteTargetData(ctx, up)) return false;
  if (up.VirtualCard == "Y" && !SysSTKVPN::stkvpn_Process(ctx, ctx.CurTrig.DocNo, up.ToBranch, ctx.CurTrig.TxTp))
    return false;
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::sud_UploadStkDoc, &sud_UploadStkDoc);
}  // namespace

}  // namespace SysUplStkDoc
