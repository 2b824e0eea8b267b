#include "debtors/SysUpDebMaster.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "posting/SysWriteSvrTrig.h"
#include "records/vtDebContacts.h"
#include "records/vtDebMaster.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysUpDebMaster {

using qplat::Q;
using qplat::Trim;
using qshell::SvrContext;

namespace {

// The debtor at the branch and at HQ: under the debtor-sharing branch.
std::string DebtorWhere(const SvrContext& ctx) {
  return " WHERE [CO] = " + Q(ctx.CurTrig.CO) + "   AND [Branch] = " + Q(ctx.SHDEB) + "   AND [Account] = " +
         Q(ctx.CurTrig.Account);
}

bool sud_ReadSourceRec(SvrContext& ctx, qdb::ResultSet& debtor) {
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM DEBMaster WITH (NOLOCK)" + DebtorWhere(ctx));
  if (!read.ok) {
    const std::string what = "[SysUpDebMaster - sud_ReadSourceRec] Error Reading DEBMASTER";
    qshell::sg_Log(ctx, what + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, what, read.error);
  }
  debtor = std::move(read.rows);
  if (debtor.Eof()) return qshell::sg_TriggerFailed(ctx, "NO DebMaster Record Found");
  return true;
}

// HQ's row goes in the same batch as the new one: a failure never leaves HQ
// without the debtor.
bool sud_WriteDebMaster(SvrContext& ctx, const qdb::ResultSet& debtor) {
  qshell::sg_AddSQL(ctx, "DELETE FROM DEBMaster" + DebtorWhere(ctx));
  qrec::TDebMaster m;
  m.Prepare();
  qrec::CopyRow(m, debtor);
  m.CO = ctx.CurTrig.CO;
  m.Branch = ctx.SHDEB;
  m.Account = ctx.CurTrig.Account;
  return qshell::pk_AddRecordRow(ctx, m, [&](const std::string& result) {
    return qshell::sg_TriggerFailed(ctx, "Error Generating SQL for DEBMaster: " + result);
  });
}

bool sud_WriteMainContact(SvrContext& ctx, const qdb::ResultSet& debtor) {
  qrec::TDebContacts c;
  c.Prepare();
  c.CO = debtor["CO"].AsString();
  c.Branch = debtor["Branch"].AsString();
  c.Account = debtor["Account"].AsString();
  c.Title = "MAIN";
  c.Name = debtor["Name"].AsString();
  c.Designation = "MAIN ACCOUNT";
  c.BizTelPhone1 = debtor["Telephone2"].AsString();
  c.TelPhone = debtor["Telephone"].AsString();
  c.Fax = debtor["Fax"].AsString();
  c.CellPhone = debtor["CellPhone"].AsString();
  c.EMail = debtor["EMail"].AsString();
  // Exactly "N", untrimmed, keeps the record's default.
  if (ctx.ParamTables.par_CO[74] != "N") c.SMSOTP = "Y";
  c.Status = debtor["Status"].AsString();
  c.PrtySeq = 1;
  return qshell::pk_AddRecordRow(ctx, c, [&](const std::string& result) {
    return qshell::sg_TriggerFailed(ctx, "Error Generating SQL for DEBContacts: " + result);
  });
}

bool Upload(SvrContext& ctx) {
  const std::string scope = Trim(ctx.ParamTables.par_CO[68]) == "N" ? "N" : "Y";
  qdb::ResultSet debtor;
  if (!sud_ReadSourceRec(ctx, debtor)) return false;
  qshell::sg_ClearSQL(ctx);
  if (!sud_WriteDebMaster(ctx, debtor)) return false;
  if (!sud_WriteMainContact(ctx, debtor)) return false;
  // A refused trigger row has ended the trigger "5" with its reason.
  if (!qpost::swst_WriteTrigger(ctx, ctx.CurTrig.TxTp, scope, ctx.CurTrig.Branch)) return false;
  if (!qshell::pk_ExecBatch(ctx, "[SysUpDebMaster - sud_UploadDebMaster] Error Writing DEBMaster")) return false;
  return qshell::sg_TriggerDone(ctx, "Transaction Successfull");
}

// "0" the debtor may be deleted, "1" HQ lacks it (or it could not be read),
// "2" it has transactions at HQ (or they could not be counted). Only "0"
// deletes: a failed read retires the debtor instead.
std::string sud_Validate_Debtor(SvrContext& ctx) {
  std::string result = "0";
  const auto master =
      qshell::pk_ReadHQ(ctx, std::string("SELECT [RecID] FROM DEBMaster WITH (NOLOCK)") + DebtorWhere(ctx));
  if (!master.ok) {
    const std::string what = "[SysUpDebMaster - sud_Validate_Debtor] Error Reading DEBMASTER";
    qshell::sg_Log(ctx, what + "\r" + master.error);
    ctx.CurTrig.ReturnMsg = what;
    return "1";
  }
  if (master.rows.Eof()) {
    ctx.CurTrig.ReturnMsg = "[sud_Validate_Debtor] - Debtor Master NOT FOUND";
    result = "1";
  }
  const auto count = qshell::pk_ReadHQ(ctx, std::string("SELECT COUNT(*) AS TxanCount ") +
                                                      " FROM DEBTxan WITH (NOLOCK)" + DebtorWhere(ctx));
  const auto countFailed = [&](const std::string& dbText) {
    const std::string what = "[SysUpDebMaster - sud_Validate_Debtor] Error Reading DEBTxan";
    qshell::sg_Log(ctx, what + "\r" + dbText);
    ctx.CurTrig.ReturnMsg = what;
    result = "2";
  };
  if (!count.ok) {
    countFailed(count.error);
    return result;
  }
  try {
    const qdb::ResultSet& rs = count.rows;
    if (rs["TxanCount"].AsInteger() > 0) {
      ctx.CurTrig.ReturnMsg = "Debtor Transactions Exist";
      result = "2";
    }
  } catch (const qdb::DbError& e) {
    countFailed(e.what());
  }
  return result;
}

std::string RetireDebMaster(SvrContext& ctx) {
  return std::string("UPDATE DEBMaster SET ") + " [Status] = " + Q("X") + "," + qshell::sg_StampSet(ctx) +
         DebtorWhere(ctx);
}

// The debtor's transactions at HQ, as a condition of the statement that
// deletes or retires it.
std::string HasTransactions(const SvrContext& ctx) {
  return "EXISTS (SELECT [RecID] FROM DEBTxan" + DebtorWhere(ctx) + ")";
}

// Another branch may post the debtor's first transaction after the check:
// the delete itself tests for transactions, and the debtor it leaves is
// retired as one with transactions is. A debtor with transactions keeps them,
// so the retirement after the delete sees what the delete saw.
void sud_QueueDelete(SvrContext& ctx) {
  qshell::sg_AddSQL(ctx, "DELETE FROM DEBMaster" + DebtorWhere(ctx) + " AND NOT " + HasTransactions(ctx));
  qshell::sg_AddSQL(ctx, RetireDebMaster(ctx) + " AND " + HasTransactions(ctx));
}

// After a delete the batch's conditions may have refused: the debtor still
// at HQ is one with transactions.
void sud_ReportKept(SvrContext& ctx) {
  const auto master =
      qshell::pk_ReadHQ(ctx, std::string("SELECT [RecID] FROM DEBMaster WITH (NOLOCK)") + DebtorWhere(ctx));
  if (master.ok && !master.rows.Eof()) ctx.CurTrig.ReturnMsg = "Debtor Transactions Exist";
}

bool sud_DeleteDebMaster(SvrContext& ctx) {
  qshell::sg_ClearSQL(ctx);
  const bool deleting = sud_Validate_Debtor(ctx) == "0";
  if (deleting)
    sud_QueueDelete(ctx);
  else
    qshell::sg_AddSQL(ctx, RetireDebMaster(ctx));
  if (!qpost::swst_WriteTrigger(ctx, "DEBMSD", "Y", ctx.CurTrig.Branch))
    return qshell::sg_TriggerFailed(ctx, "Error Creating SVRTrigger for DEBMSD Records");
  if (!qshell::pk_ExecBatch(ctx, "[SysUpDebMaster - sud_DeleteDebMaster] Error Deleting DEBMaster")) return false;
  if (deleting) sud_ReportKept(ctx);
  // The contacts step that follows sets the outcome.
  return true;
}

}  // namespace

bool sud_UploadDebMaster(SvrContext& ctx) {
  try {
    return ctx.CurTrig.TxTp == "DEBMSD" ? sud_DeleteDebMaster(ctx) : Upload(ctx);
  } catch (const qdb::DbError& e) {
    // A branch value that is not what its column holds: nothing was run.
    qshell::sg_ClearSQL(ctx);
    return qshell::sg_TriggerFailed(ctx, "[SysUpDebMaster - sud_UploadDebMaster] Error Reading DEBMASTER", e.what());
  }
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::sud_UploadDebMaster, &sud_UploadDebMaster);
}  // namespace

}  // namespace SysUpDebMaster
