/*
 * Queues a copy of the trigger being processed under another transaction type. swst_WriteTrigger
 * fills a TSvrTrig record on the HQ connection from ctx.CurTrig plus the given type and branch
 * flags, and asks the record for its SQL. It then appends that SQL to ctx.SQLBatch, so nothing is
 * written until a later sg_ExecSQL runs the batch.
 */
#include "shell/SysWriteSvrTrig.h"

#include "records/vtSvrTrig.h"
#include "shell/SysGen.h"

namespace qshell {

bool swst_WriteTrigger(SvrContext& ctx, const std::string& txTp, const std::string& allBranches,
                       const std::string& excludeBranch) {
  vtSvrTrig::TSvrTrig t(ctx.vData.Quenlor);
  // Prepare is called before any field is set.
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
  const std::string result = t.GenerateSQL();
  // Any result other than "0" is treated as an error text: the current trigger gets Status "5"
  // with the text as its ReturnMsg, and nothing is queued.
  if (result != "0") {
    ctx.CurTrig.Status = "5";
    ctx.CurTrig.ReturnMsg = result;
    return false;
  }
  // Mode "" appends to whatever the batch already holds, so this statement is committed together
  // with the rest of the batch.
  sg_AddSQL(ctx, t.ReturnSQL(), "");
  return true;
}

}  // namespace qshell
