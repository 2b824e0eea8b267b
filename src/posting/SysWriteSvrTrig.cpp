/*
 * Builds SvrTrig records on the HQ connection and queues their SQL in SQLBatch. swst_WriteTrigger
 * copies the trigger in hand (ctx.CurTrig) under a new type. swst_QueueTrigger builds one from a
 * FollowUpTrigger, stamped with the current date, time, user and machine. Both first run
 * SkipPendingTwins, which records in t.SkipBranches the branches that already have an identical
 * pending trigger. Both then call GenerateSQL, and any result other than "0" fails the trigger.
 */
#include "posting/SysWriteSvrTrig.h"

#include "platform/Formats.h"
#include "records/vtSvrTrig.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace qpost {

using qshell::SvrContext;
using qplat::Q;

namespace {

// A trigger is queued again on every re-broadcast of the one that caused it
// (a trigger processed again after its write-back was lost). A copy still
// pending at HQ for a branch serves: that branch reads HQ's current rows when
// it processes it. False (the trigger ended "5") when HQ cannot be read.
bool SkipPendingTwins(SvrContext& ctx, qrec::TSvrTrig& t, const std::string& origin) {
  // pk_ReadHQ reports success in ok, the message in error and the result set in rows.
  auto read = qshell::pk_ReadHQ(ctx, swst_PendingTwinsSQL(t));
  if (!read.ok) {
    qshell::sg_Log(ctx, origin + " Error Reading SvrTrig\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, origin + " Error Reading SvrTrig", read.error);
  }
  // Each pending twin's Branch is added to the record's SkipBranches.
  for (auto& rs = read.rows; !rs.Eof(); rs.Next()) t.SkipBranches.insert(rs["Branch"].AsString());
  return true;
}

}  // namespace

std::string swst_PendingTwinsSQL(const qrec::TSvrTrig& t) {
  // Matches rows with Status "0" that equal t on company, type, document, account, sub-account,
  // stock and link codes, description, price code and the three texts. Branch is deliberately not
  // compared.
  return std::string("SELECT [Branch] FROM SvrTrig WITH (NOLOCK) WHERE [Status] = ") + Q("0") + " AND [CO] = " +
         Q(t.CO) + " AND [TxTp] = " + Q(t.TxTp) + " AND [DocNo] = " + Q(t.DocNo) + " AND [Account] = " +
         Q(t.Account) + " AND [SubAccount] = " + Q(t.SubAccount) + " AND [StockCode] = " + Q(t.StockCode) +
         " AND [LinkCode] = " + Q(t.LinkCode) + " AND [Description1] = " + Q(t.Description1) +
         " AND [PriceCode] = " + Q(t.PriceCode) + " AND [Text1] = " + Q(t.Text1) + " AND [Text2] = " + Q(t.Text2) +
         " AND [Text3] = " + Q(t.Text3);
}

bool swst_WriteTrigger(SvrContext& ctx, const std::string& txTp, const std::string& allBranches,
                       const std::string& excludeBranch) {
  vtSvrTrig::TSvrTrig t(ctx.vData.Quenlor);
  // Prepare runs before any field is set.
  t.Prepare();
  const auto& c = ctx.CurTrig;
  t.CO = c.CO;
  t.Branch = c.Branch;
  t.TxTp = txTp;
  t.StockCode = c.StockCode;
  t.LinkCode = c.LinkCode;
  t.Description1 = c.Description1;
  t.PriceCode = c.PriceCode;
  t.Account = c.Account;
  t.SubAccount = c.SubAccount;
  t.DocNo = c.DocNo;
  t.Text1 = c.Text1;
  t.Text2 = c.Text2;
  t.Text3 = c.Text3;
  // The Create stamps come from the trigger in hand, not from the current time, unlike
  // swst_QueueTrigger.
  t.CreateDate = c.CreateDate;
  t.CreateTime = c.CreateTime;
  t.CreateUser = c.CreateUser;
  t.CreateMacID = c.CreateMacID;
  t.ProcessDate = c.ProcessDate;
  t.ProcessTime = c.ProcessTime;
  t.ProcessUser = c.ProcessUser;
  t.ProcessMacID = c.ProcessMacID;
  t.APIRequest = c.APIRequest;
  t.APIResponse = c.APIResponse;
  t.AllBranches = allBranches;
  t.ExcludeBranch = excludeBranch;
  // Runs before GenerateSQL, so the twins' branches are already in t when its SQL is built.
  if (!SkipPendingTwins(ctx, t, "[SysWriteSvrTrig - swst_WriteTrigger]")) return false;
  const std::string result = t.GenerateSQL();
  // Unlike swst_QueueTrigger, a refusal here is not logged, only passed to sg_TriggerFailed.
  if (result != "0") return qshell::sg_TriggerFailed(ctx, result);
  // Only a non-empty statement is queued.
  if (!t.ReturnSQL().empty()) qshell::sg_AddSQL(ctx, t.ReturnSQL(), "");
  return true;
}

bool swst_QueueTrigger(SvrContext& ctx, const FollowUpTrigger& f, const std::string& origin) {
  vtSvrTrig::TSvrTrig t(ctx.vData.Quenlor);
  t.Prepare();
  // The company always comes from the trigger in hand; FollowUpTrigger has no CO field.
  t.CO = ctx.CurTrig.CO;
  t.Branch = f.Branch;
  t.TxTp = f.TxTp;
  t.StockCode = f.StockCode;
  t.LinkCode = f.LinkCode;
  t.Description1 = f.Description1;
  t.PriceCode = f.PriceCode;
  t.Account = f.Account;
  t.SubAccount = f.SubAccount;
  t.DocNo = f.DocNo;
  t.Text1 = f.Text1;
  t.Text2 = f.Text2;
  t.Text3 = f.Text3;
  t.AllBranches = f.AllBranches;
  t.ExcludeBranch = f.ExcludeBranch;
  t.CreateDate = qshell::sg_Date(ctx);
  t.CreateTime = qshell::sg_Time();
  t.CreateUser = ctx.SvrUser;
  t.CreateMacID = ctx.MacID;
  if (!SkipPendingTwins(ctx, t, origin)) return false;
  const std::string result = t.GenerateSQL();
  if (result != "0") {
    const std::string what = origin + " Error Writing Trigger " + f.TxTp;
    qshell::sg_Log(ctx, what + "\r" + result);
    return qshell::sg_TriggerFailed(ctx, what, result);
  }
  if (!t.ReturnSQL().empty()) qshell::sg_AddSQL(ctx, t.ReturnSQL());
  return true;
}

}  // namespace qpost
