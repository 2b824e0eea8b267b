/*
 * Processes the branches of one server tick. GetSystemUser loads the SYSTEM user's cash account.
 * sc_ProcessBranches walks the SVRControl rows for the pair, connects each active branch, loads
 * its sharing flags from SysBrShare and passes it to sc_ProcessTriggers. sc_ProcessTriggers first
 * writes any outcomes kept from failed write-backs, then reads up to 100 pending triggers in RecID
 * order, dispatches each by TxTp and writes its status back. When the write-back fails, the
 * outcome is kept in ctx.KeptOutcomes, keyed by server and database, so the trigger is not
 * processed a second time. These steps pass their state through the context: ControlRow, CurTrig,
 * CO and the share flags.
 */
#include "server/SysControl.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/DataUMod.h"
#include "server/Dispatch.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"
#include "shell/SysLoadData.h"

namespace qserver {

// What the driver takes from the shell beyond its context.
using qshell::CurTrigRec;
using qshell::KeptOutcome;
using qshell::pk_CatchStepError;
using qshell::sg_ConnectString;
using qshell::sg_Time;

using qplat::Q;

bool GetSystemUser(SvrContext& ctx) {
  try {
    auto rs = ctx.vData.Quenlor.Query(std::string("SELECT [DefAccount] ") + " FROM SYSUser WITH (NOLOCK) " +
                                      " WHERE [UserCode] = " + Q("SYSTEM"));
    if (rs.Eof()) {
      sg_ShowError(ctx, "QHO000-013", "No Default Cash Account Listed for SYSTEM User", "QHO000", "GetSystemUser");
      return false;
    }
    ctx.DefCashAccount = rs.FieldByName("DefAccount").AsString();
    return true;
  } catch (const qdb::DbError& e) {
    sg_ShowError(ctx, "QHO000-014", std::string("SQL Error on Table: SYSUSER :-") + "\r" + e.what(), "QHO000",
                 "GetSystemUser");
    return false;
  }
}

void sc_ProcessBranches(SvrContext& ctx) {
  sg_Log(ctx, "Reading Header Office DB Control Data for Company : " + ctx.con_DefCO + " and Branch : " +
                  ctx.con_DefBranch);
  // With no company set, every SVRControl row is read. Otherwise only the pair's rows are read,
  // ordered by CO and Branch.
  std::string sql = "SELECT * FROM SVRControl WITH (NOLOCK)";
  if (!qplat::Trim(ctx.con_DefCO).empty())
    sql += " WHERE [CO] = " + Q(ctx.con_DefCO) + "   AND [Branch] = " + Q(ctx.con_DefBranch);
  sql += " ORDER BY [CO], [Branch] ";
  qdb::ResultSet rs;
  try {
    rs = ctx.vData.Quenlor.Query(sql);
  } catch (const qdb::DbError& e) {
    sg_Log(ctx, std::string("Error Reading SVRControl ") + "\r" + e.what());
    return;
  }
  if (rs.Eof()) {
    sg_Log(ctx, "No BRANCH Database Settings FOUND on SVRControl: CO=" + ctx.con_DefCO + "  - Branch=" +
                    ctx.con_DefBranch);
    return;
  }
  for (; !rs.Eof(); rs.Next()) {
    const std::string server = rs["DBServer"].AsString();
    const std::string dbName = rs["DBName"].AsString();
    // Only rows with Status "A" are processed; any other status is logged and skipped.
    if (rs["Status"].AsString() != "A") {
      sg_Log(ctx, "Branch STOPPED....: [" + server + "] - " + dbName);
      continue;
    }
    // ControlRow is filled before connecting, because sc_BranchKey and sc_GetSharedBranches read
    // it for this branch.
    ctx.ControlRow.CO = rs["CO"].AsString();
    ctx.ControlRow.Branch = rs["Branch"].AsString();
    ctx.ControlRow.DBName = dbName;
    ctx.ControlRow.RecID = rs["RecID"].AsInteger();
    ctx.ControlRow.DBServer = server;
    sg_Log(ctx, "Connecting to...: [" + server + "] - " + dbName);
    const std::string cs =
        sg_ConnectString(server, dbName, rs["DBUser"].AsString(), rs["DBPass"].AsString(), ctx.RemDBConnector, false);
    // One branch that is offline must not halt the server for all the others.
    bool connected = false;
    try {
      connected = BranchConnect(ctx, cs);
    } catch (const qdb::DbFailure& e) {
      sg_Log(ctx, "Error Connecting To Branch Database : " + dbName + " : " + e.what());
      continue;
    }
    if (!connected) {
      sg_Log(ctx, "Error Connecting To Branch Database : " + dbName);
      continue;
    }
    // This stamp feeds the "Last Connected to Branch" label that RunTick sets.
    ctx.LastBranchDate = sg_Date(ctx);
    ctx.LastBranchTime = sg_Time();
    sg_Log(ctx, "Connected...");
    // Without a SysBrShare row, no trigger of this branch is read this tick.
    if (!sc_GetSharedBranches(ctx)) continue;
    sc_ProcessTriggers(ctx);
    sg_Log(ctx, "Disconnecting from : [" + server + "] - " + dbName);
    ctx.vData.Branch.Disconnect();
    ctx.vData.BrVPN.Disconnect();
  }
}

bool sc_GetSharedBranches(SvrContext& ctx) {
  try {
    auto rs = ctx.vData.Quenlor.Query(std::string("SELECT * FROM [SysBrShare] WITH (NOLOCK) ") + " WHERE [CO] = " +
                                      Q(ctx.ControlRow.CO) + " AND [Branch] = " + Q(ctx.ControlRow.Branch));
    if (rs.Eof()) {
      sg_Log(ctx, "[SysControl - sc_GetSharedBranches] - " + ctx.ControlRow.CO + "/" + ctx.ControlRow.Branch +
                      " : NO SHARED BRANCHES FOUND");
      return false;
    }
    // ctx.CO comes from the share row, and sc_ProcessTriggers filters the branch's triggers by it.
    ctx.CO = rs["CO"].AsString();
    ctx.BRANCH = rs["BRANCH"].AsString();
    ctx.SHSTK = rs["SHSTK"].AsString();
    ctx.SHCRD = rs["SHCRD"].AsString();
    ctx.SHDEB = rs["SHDEB"].AsString();
    ctx.SHGLG = rs["SHGLG"].AsString();
    ctx.SHPUR = rs["SHPUR"].AsString();
    ctx.SHVIP = rs["SHVIP"].AsString();
    return true;
  } catch (const qdb::DbError& e) {
    sg_Log(ctx, std::string("[SysControl - sc_GetSharedBranches] : SQL Error Reading Host SYSBRSHARE :") + "\r" +
                    e.what());
    return false;
  }
}

void sc_ClearTrigger(SvrContext& ctx) {
  auto& t = ctx.CurTrig;
  // APIRequest and APIResponse survive the reset, while every other CurTrig field returns to its
  // default.
  const std::string req = t.APIRequest, resp = t.APIResponse;
  t = CurTrigRec{};
  t.APIRequest = req;
  t.APIResponse = resp;
  ctx.ResetTriggerState();
}

namespace {

// From reading a trigger to its write-back (or to leaving it pending): the
// span in which stamps share the trigger's HQ date.
class TriggerInHand {
 public:
  // HqDate is cleared on entry and again on exit. The destructor also runs on an early return or
  // an exception, so InTrigger never stays set after the trigger.
  explicit TriggerInHand(SvrContext& ctx) : ctx_(ctx) {
    ctx_.HqDate.clear();
    ctx_.InTrigger = true;
  }
  ~TriggerInHand() {
    ctx_.InTrigger = false;
    ctx_.HqDate.clear();
  }
  TriggerInHand(const TriggerInHand&) = delete;
  TriggerInHand& operator=(const TriggerInHand&) = delete;

 private:
  SvrContext& ctx_;
};

void LoadTrigger(SvrContext& ctx, const qdb::ResultSet& rs) {
  auto& t = ctx.CurTrig;
  auto get = [&](const char* name) { return rs.FieldByName(name).AsString(); };
  t.Status = get("Status");
  t.CO = get("CO");
  t.Branch = get("Branch");
  t.TxTp = get("TxTp");
  t.StockCode = get("StockCode");
  t.LinkCode = get("LinkCode");
  t.Description1 = get("Description1");
  t.PriceCode = get("PriceCode");
  t.Account = get("Account");
  t.SubAccount = get("SubAccount");
  t.DocNo = get("DocNo");
  t.TillNo = get("TillNo");
  t.Text1 = get("Text1");
  t.Text2 = get("Text2");
  t.Text3 = get("Text3");
  t.CreateDate = get("CreateDate");
  t.CreateTime = get("CreateTime");
  t.CreateUser = get("CreateUser");
  t.CreateMacID = get("CreateMacID");
  t.ProcessDate = get("ProcessDate");
  t.ProcessTime = get("ProcessTime");
  t.ProcessUser = get("ProcessUser");
  t.ProcessMacID = get("ProcessMacID");
  t.ReturnMsg = get("ReturnMsg");
  t.APIRequest = get("APIRequest");
  t.APIResponse = get("APIResponse");
}

// The write-back statement of one outcome.
std::string WriteBackSQL(const std::string& status, const std::string& processDate, const std::string& processTime,
                         const std::string& processUser, const std::string& macId, const std::string& returnMsg,
                         int64_t recId) {
  // ReturnMsg is cut to 200 characters, and RecID is written as a quoted value.
  return std::string("UPDATE SvrTrig SET ") + " Status = " + Q(status) + "," + " ProcessDate = " + Q(processDate) +
         "," + " ProcessTime = " + Q(processTime) + "," + " ProcessUser = " + Q(processUser) + "," +
         " ProcessMacID = " + Q(macId) + "," + " ReturnMSG = " + Q(qplat::CutText(returnMsg, 200)) +
         " WHERE RecID = " + Q(std::to_string(recId));
}

// The trigger row as read, before a processor touches CurTrig.
KeptOutcome TriggerIdentity(const qdb::ResultSet& rs, int64_t recId) {
  auto get = [&](const char* name) { return rs.FieldByName(name).AsString(); };
  KeptOutcome k;
  k.RecID = recId;
  k.CO = get("CO");
  k.Branch = get("Branch");
  k.TxTp = get("TxTp");
  k.DocNo = get("DocNo");
  k.Account = get("Account");
  k.StockCode = get("StockCode");
  k.LinkCode = get("LinkCode");
  k.CreateDate = get("CreateDate");
  k.CreateTime = get("CreateTime");
  k.CreateUser = get("CreateUser");
  k.CreateMacID = get("CreateMacID");
  return k;
}

bool SameTrigger(const KeptOutcome& k, const qdb::ResultSet& rs) {
  // RecID matched already through the query. The other identity fields catch a row that now holds
  // a different trigger.
  const KeptOutcome now = TriggerIdentity(rs, k.RecID);
  return now.CO == k.CO && now.Branch == k.Branch && now.TxTp == k.TxTp && now.DocNo == k.DocNo &&
         now.Account == k.Account && now.StockCode == k.StockCode && now.LinkCode == k.LinkCode &&
         now.CreateDate == k.CreateDate && now.CreateTime == k.CreateTime && now.CreateUser == k.CreateUser &&
         now.CreateMacID == k.CreateMacID;
}

std::string KeptTag(const KeptOutcome& k) {
  return "RecID " + std::to_string(k.RecID) + " (" + k.TxTp + " " + k.DocNo + ")";
}

// The outcome in CurTrig, whose write-back just failed, is kept for the next
// pass over this branch database.
void KeepOutcome(SvrContext& ctx, KeptOutcome k) {
  const auto& t = ctx.CurTrig;
  // The identity comes from the row as it was read, and the outcome fields from CurTrig after
  // processing and the write-back stamps.
  k.Status = t.Status;
  k.ReturnMsg = t.ReturnMsg;
  k.ProcessDate = t.ProcessDate;
  k.ProcessTime = t.ProcessTime;
  k.ProcessUser = t.ProcessUser;
  sg_Log(ctx, "Outcome kept, written back at the next tick : " + KeptTag(k) + " : Status " + k.Status);
  // Keyed by sc_BranchKey, so each outcome is written back only through the same branch database.
  ctx.KeptOutcomes[sc_BranchKey(ctx)].push_back(std::move(k));
}

// Writes the outcomes kept from earlier passes over the connected branch
// database, oldest first. A row that is gone, belongs to another trigger now,
// or is no longer pending (the write-back reached it after all) drops its
// outcome. An outcome the branch refuses again stays kept, and its trigger
// waits (IsKept); false when the connection failed: the branch then waits for
// the next tick, so nothing is processed while outcomes are still owed.
bool WriteKeptOutcomes(SvrContext& ctx) {
  const auto it = ctx.KeptOutcomes.find(sc_BranchKey(ctx));
  if (it == ctx.KeptOutcomes.end()) return true;
  auto& kept = it->second;
  for (auto k = kept.begin(); k != kept.end();) {
    qdb::ResultSet rs;
    try {
      rs = ctx.vData.Branch.Query(std::string("SELECT * FROM [SvrTrig] WITH (NOLOCK)") +
                                  " WHERE [RecID] = " + Q(std::to_string(k->RecID)));
    } catch (const qdb::DbFailure& e) {
      sg_Log(ctx, "Error Reading Branch SvrTrig : kept outcome " + KeptTag(*k) + " not written : " + e.what());
      return false;
    }
    if (rs.Eof() || !SameTrigger(*k, rs)) {
      sg_Log(ctx, "Kept outcome dropped : " + KeptTag(*k) + " : the branch no longer holds that trigger");
    } else if (rs["Status"].AsString() != "0") {
      sg_Log(ctx, "Kept outcome dropped : " + KeptTag(*k) + " : the branch holds it with Status " +
                      rs["Status"].AsString());
    } else {
      sg_AddSQL(ctx, WriteBackSQL(k->Status, k->ProcessDate, k->ProcessTime, k->ProcessUser, ctx.MacID,
                                  k->ReturnMsg, k->RecID),
                "NEW");
      bool written = false;
      // A lost connection stops at once, leaving this entry and the ones after it kept.
      if (const auto lost = qdb::ConnectionLost([&] { written = sg_ExecBranchSQL(ctx); })) {
        sg_Log(ctx, "Error Writing Kept Outcome : " + KeptTag(*k) + " : " + *lost +
                        " : the branch waits for the next tick");
        return false;
      }
      if (!written) {
        // This row only: the others are written, and the trigger waits.
        sg_Log(ctx, "Error Writing Kept Outcome : " + KeptTag(*k) + " : " + ctx.LastBatchError);
        ++k;
        continue;
      }
      sg_Log(ctx, "Kept outcome written : " + KeptTag(*k) + " : Status " + k->Status);
    }
    // Erasing returns the next entry, so the loop advances without ++k.
    k = kept.erase(k);
  }
  // An empty list is removed from the map, so find returns end for this branch on later passes.
  if (kept.empty()) ctx.KeptOutcomes.erase(it);
  return true;
}

// A pending row whose outcome is still kept (its trigger's work is at HQ).
bool IsKept(const SvrContext& ctx, int64_t recId) {
  const auto it = ctx.KeptOutcomes.find(sc_BranchKey(ctx));
  if (it == ctx.KeptOutcomes.end()) return false;
  for (const auto& k : it->second)
    if (k.RecID == recId) return true;
  return false;
}

}  // namespace

// DBServer "SRV1" and DBName "BR01" give "SRV1|BR01". KeepOutcome, WriteKeptOutcomes and IsKept
// all use this same key.
std::string sc_BranchKey(const SvrContext& ctx) { return ctx.ControlRow.DBServer + "|" + ctx.ControlRow.DBName; }

void sc_ProcessTriggers(SvrContext& ctx) {
  // A branch that still owes outcomes over a failed connection processes nothing this tick.
  if (!WriteKeptOutcomes(ctx)) return;
  qdb::ResultSet rs;
  try {
    // At most 100 pending ("0") triggers per branch per tick, oldest RecID first, excluding
    // OTLSVR. CO comes from SysBrShare and Branch from ControlRow.
    rs = ctx.vData.Branch.Query(std::string("SELECT TOP(100) * FROM [SvrTrig] WITH (NOLOCK)") + " WHERE [CO] = " +
                                Q(ctx.CO) + "   AND [Branch] = " + Q(ctx.ControlRow.Branch) + "   AND [Status] = " +
                                Q("0") + "   AND [TxTp] <> " + Q("OTLSVR") + " ORDER BY [RecID] ");
  } catch (const qdb::DbFailure& e) {
    sg_Log(ctx, std::string("Error Reading Branch SvrTrig : ") + "\r" + e.what());
    return;
  }
  if (rs.Eof()) {
    sg_Log(ctx, "No Record to Upload");
    return;
  }
  // A registry set on the context takes precedence over DefaultProcessors.
  const ProcessorRegistry& procs = ctx.Processors ? *ctx.Processors : DefaultProcessors();
  const size_t count = rs.RecordCount();
  size_t n = 0;
  for (; !rs.Eof(); rs.Next()) {
    // n counts kept rows too, so the progress log can jump from "1/5" to "3/5".
    ++n;
    const std::string txTp = rs["TxTp"].AsString();
    const int64_t recId = rs["RecID"].AsInteger();
    if (IsKept(ctx, recId)) continue;
    bool noPeriod = false;
    const auto lost = qdb::ConnectionLost([&] {
      sg_Log(ctx, "[" + ctx.ControlRow.DBName + "] : " + std::to_string(n) + "/" + std::to_string(count) +
                      " : TxanType : " + txTp);
      sc_ClearTrigger(ctx);
      LoadTrigger(ctx, rs);
      KeptOutcome identity = TriggerIdentity(rs, recId);
      const TriggerInHand inHand(ctx);
      // The period is looked up for HQ's date. Its bounds are taken from LookupRegs right after
      // the lookup.
      ctx.SvrDate = sg_Date(ctx);
      ctx.CurAP = sld_GetAPForDate(ctx, ctx.SvrDate);
      ctx.CurAPFrom = ctx.LookupRegs.Str[0];
      ctx.CurAPTo = ctx.LookupRegs.Str[1];
      // Period 0 means none was found. The trigger stays pending without a write-back, and
      // noPeriod ends this branch's pass after the lambda.
      if (ctx.CurAP == 0) {
        sg_Log(ctx, "*ERROR* Account Period NOT FOUND for Date : [" + ctx.CurTrig.CO + "] " + ctx.SvrDate);
        noPeriod = true;
        return;
      }
      sg_TriggerInHand(ctx);
      // A blank TxTp marks the trigger failed, but it is still passed to sc_Dispatch.
      if (qplat::Trim(txTp).empty()) {
        sg_TriggerFailed(ctx, "Transaction Type is Blank");
        sg_Log(ctx, ctx.CurTrig.ReturnMsg);
      }
      // The second function handles errors caught from the dispatch, so a bad field ends this
      // trigger only.
      pk_CatchStepError(
          [&] {
            sc_Dispatch(ctx, procs, txTp);
            return true;
          },
          [&](const std::string& what) {
            // The trigger's own data is at fault (a number that is not one, a
            // missing field): end it and go on with the next.
            sg_TriggerFailed(ctx, std::string("[") + txTp + "] " + what);
            sg_Log(ctx, "Error Processing " + txTp + " : " + what);
            return false;
          });
      // A trigger still at Status "1" after dispatch is closed with sg_TriggerDone and the forced
      // message.
      if (ctx.CurTrig.Status == "1") sg_TriggerDone(ctx, "TxTp NOT Catered for in Service - Forced Status 9");
      ++ctx.TriggerCount;
      // Every outcome is logged once, here, whichever processor set it.
      sg_Log(ctx, "Trigger " + txTp + " " + ctx.CurTrig.DocNo + " : Status " + ctx.CurTrig.Status + " : " +
                      ctx.CurTrig.ReturnMsg);
      // HQ holds the trigger's work by now: an outcome the branch did not
      // take is kept, never lost to a second run.
      bool written = false;
      // A lost connection during the write-back keeps the outcome through the second function.
      qdb::NoteConnectionLost([&] { written = sc_UpdateTrigger(ctx, recId); },
                              [&](const std::string&) { KeepOutcome(ctx, std::move(identity)); });
      if (!written) {
        sg_Log(ctx, "Error Writing Trigger Status : RecID " + std::to_string(recId) + " : " + ctx.LastBatchError);
        KeepOutcome(ctx, std::move(identity));
      }
    });
    if (lost) {
      // The connection itself failed: this trigger stays "0" and the branch
      // waits for the next tick.
      sg_Log(ctx, "Connection Error on [" + ctx.ControlRow.DBName + "] : " + *lost);
      // Queued SQL of the interrupted trigger is dropped, so it cannot run on the next connection.
      sg_ClearSQL(ctx);
      sg_ClearSQL2(ctx);
      return;
    }
    // Without a period for the date, the remaining triggers of this branch wait as well.
    if (noPeriod) return;
  }
}

bool sc_UpdateTrigger(SvrContext& ctx, int64_t recId) {
  auto& t = ctx.CurTrig;
  // The stamps are stored in CurTrig before the SQL is built, so a kept outcome carries the same
  // date, time and user.
  t.ProcessDate = sg_Date(ctx);
  t.ProcessTime = sg_Time();
  t.ProcessUser = ctx.SvrUser;
  sg_AddSQL(ctx, WriteBackSQL(t.Status, t.ProcessDate, t.ProcessTime, t.ProcessUser, ctx.MacID, t.ReturnMsg, recId),
            "NEW");
  return sg_ExecBranchSQL(ctx);
}

}  // namespace qserver
