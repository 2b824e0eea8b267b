#include "debtors/SysDebJournals.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "posting/SysDEBBalance_ReCalc.h"
#include "posting/SysWriteSvrTrig.h"
#include "records/vtDebTxan.h"
#include "records/vtGlgPosting.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysDebJournals {

using qplat::Q;
using qplat::Trim;
using qshell::SvrContext;

namespace {

struct Journal {
  qdb::ResultSet row;       // the branch's DEBTxan row
  std::string allBranches;  // re-broadcast scope
  int32_t glTrace = 0;      // 0 without a ledger posting
};

std::string Tag(const SvrContext& ctx) { return "[" + ctx.CurTrig.TxTp + "]"; }

// The journal's key under the debtor-sharing branch; who raised it joins it.
std::string JournalWhere(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  return " WHERE CO = " + Q(t.CO) + " AND BRANCH = " + Q(ctx.SHDEB) + " AND ACCOUNT = " + Q(t.Account) +
         " AND TXTP = " + Q(t.TxTp) + " AND DOCNO = " + Q(t.DocNo);
}

// A branch also keeps the journals other branches raised for a shared
// debtor, numbered by them: the trigger's is the one its branch raised. A
// journal written without its source branch (older rows) can only be the
// branch's own, and is read when no row names the branch.
bool debjnl_ReadSourceJournal(SvrContext& ctx, Journal& jnl) {
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM DEBTxan " + JournalWhere(ctx) + " AND SOURCEBRANCH IN (" +
                                             Q(ctx.CurTrig.Branch) + "," + Q("") + ") ORDER BY SOURCEBRANCH DESC");
  if (!read.ok) {
    // Not "not found": the operator must see that the branch could not be read.
    qshell::sg_Log(ctx, "SQL Error Reading DEBTXAN : " + ctx.CurTrig.DocNo + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, Tag(ctx) + " - SQL Error Reading Source DEBTXAN : " + ctx.CurTrig.DocNo,
                                    read.error);
  }
  jnl.row = std::move(read.rows);
  if (jnl.row.Eof()) {
    const std::string msg = Tag(ctx) + " - Source Journal not Found : " + ctx.CurTrig.DocNo;
    qshell::sg_Log(ctx, msg);
    return qshell::sg_TriggerFailed(ctx, msg);
  }
  return true;
}

// The balances follow the journal whatever the recalculation reports; a
// failure only shows in the log.
void debjnl_Recalculate(SvrContext& ctx, const Journal& jnl) {
  const std::string account = jnl.row["Account"].AsString();
  if (!SysDEBBalance_ReCalc::deb_Calc_OI_Aged_Balance(ctx, account, jnl.row["AP"].AsInteger()))
    qshell::sg_Log(ctx, Tag(ctx) + " - Aged balance recalculation failed for " + account);
}

// True when HQ has no such journal; a journal HQ holds, or a failed look-up,
// ends the trigger. Branches number their journals themselves: only the copy
// of this branch's journal counts, which names the branch (a copy written
// without it, by an earlier server, is taken as the branch's, as before).
bool debjnl_IsProcessed(SvrContext& ctx, const Journal& jnl) {
  const auto read = qshell::pk_ReadHQ(ctx, "SELECT RecID FROM DEBTXAN " + JournalWhere(ctx) +
                                               " AND SOURCEBRANCH IN (" + Q(ctx.CurTrig.Branch) + "," + Q("") +
                                               ")");
  if (!read.ok) {
    qshell::sg_Log(ctx, std::string("SQL Error Reading : DEBTXAN") + "\r" + read.error);
    return qshell::sg_TriggerFailed(
        ctx, "[" + ctx.CurTrig.TxTp + "-" + ctx.CurTrig.DocNo + "] : SQL Error Target DEBTXAN: " + read.error);
  }
  if (read.rows.Eof()) return true;
  // A run that stopped between the journal's commit and its recalculation
  // ends here: the balances still follow the journal.
  debjnl_Recalculate(ctx, jnl);
  return qshell::sg_TriggerFailed(ctx, Tag(ctx) + " - Journal Already Processed : " + ctx.CurTrig.DocNo);
}

bool debjnl_PostGL(SvrContext& ctx, Journal& jnl) {
  const qdb::ResultSet& r = jnl.row;
  qrec::TGlgPosting gl(ctx.vData.Quenlor, ctx.vData.Quenlor, ctx.CurrentDir);
  gl.Prepare();
  const double amount = r["Amount"].AsFloat();
  const double vat = r["VATAmount"].AsFloat();
  gl.CO = ctx.CO;
  gl.TxTp = r["TxTp"].AsString();
  gl.TranDate = r["TranDate"].AsString();
  gl.Details = r["Details"].AsString();
  gl.AmntIncl = amount;
  gl.AmntExcl = amount - vat;
  gl.AmntTax = vat;
  gl.AmntCost = amount;
  gl.SourceBranch = r["SourceBranch"].AsString();
  gl.Account = r["Account"].AsString();
  gl.DocNo = r["DocNo"].AsString();
  gl.Remarks = r["Reference"].AsString();
  gl.ContraAccNo = static_cast<int32_t>(r["GLAccNo"].AsInteger());
  gl.ContraAmount = amount - vat;
  gl.ContraDrCr = r["TxTp"].AsString() == "DEBJDR" ? "C" : "D";
  if (!qshell::pk_AddRecordRow(ctx, gl, [&](const std::string& result) {
        return qshell::sg_TriggerFailed(ctx, "GL Posting Class Error : " + result);
      }))
    return false;
  jnl.glTrace = gl.GLTrace();
  return true;
}

// The copy names the branch that raised the journal even where the branch
// stored it without (older rows): two branches' journals of one number would
// otherwise share one key at HQ, and the second would be taken as posted.
bool debjnl_WriteDEBTxan(SvrContext& ctx, Journal& jnl) {
  qshell::sg_AddSQL(ctx, qrec::CopyInsert("DEBTxan", qrec::ColumnsOf<qrec::TDebTxan>(), jnl.row,
                                          {{"Gltrace", std::to_string(jnl.glTrace)},
                                           {"SourceBranch", ctx.CurTrig.Branch}}));
  return true;
}

bool PostJournal(SvrContext& ctx, Journal& jnl) {
  if (!debjnl_ReadSourceJournal(ctx, jnl)) return false;
  qshell::sg_ClearSQL(ctx);
  if (!debjnl_IsProcessed(ctx, jnl)) return false;
  if (ctx.ParamTables.par_CO[20] == "Y" && !debjnl_PostGL(ctx, jnl)) return false;
  if (!debjnl_WriteDEBTxan(ctx, jnl)) return false;
  if (!qpost::swst_WriteTrigger(ctx, ctx.CurTrig.TxTp, jnl.allBranches, ctx.CurTrig.Branch)) {
    return qshell::sg_TriggerFailed(ctx, "Error Creating SVRTrigger Records");
  }
  if (!qshell::pk_ExecBatch(ctx, Tag(ctx) + " - Error Committing Journal : " + ctx.CurTrig.DocNo)) return false;
  // The aged balances are rebuilt from the transactions, from the journal's
  // period on: a moved bucket left the period balances behind.
  debjnl_Recalculate(ctx, jnl);
  return qshell::sg_TriggerDone(ctx, "Transaction Successfull");
}

}  // namespace

bool debjnl_Process(SvrContext& ctx) {
  Journal jnl;
  jnl.allBranches = Trim(ctx.ParamTables.par_CO[68]) == "N" ? "N" : "Y";
  try {
    PostJournal(ctx, jnl);
  } catch (const qdb::DbError& e) {
    // A value of the journal that is not what its column holds, or a look-up
    // that failed: nothing of the batch was run.
    qshell::sg_ClearSQL(ctx);
    qshell::sg_TriggerFailed(ctx, Tag(ctx) + " - Error Posting Journal : " + ctx.CurTrig.DocNo, e.what());
  }
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::debjnl_Process, &debjnl_Process);
}  // namespace

}  // namespace SysDebJournals
