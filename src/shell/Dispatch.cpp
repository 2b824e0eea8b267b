/*
 * Maps a trigger's transaction type to the processor routines that handle it. Processors are
 * registered by name in one process-wide registry, each stored as a function taking the context
 * and an argument list. sc_Dispatch walks a fixed rule table, running every rule whose type list
 * matches, then the shop rules when the context marks an active "WC" application. Processors
 * report through ctx.CurTrig's Status and ReturnMsg; the runners here set "5" with a message when
 * a later stage is missing or fails, and "9" for types needing no work.
 */
#include "shell/Dispatch.h"

#include <optional>

#include "platform/Formats.h"
#include "shell/SysGen.h"

namespace qshell {

using qplat::SameText;
using qplat::Trim;

// The no-argument function is wrapped to ignore the argument list, so both kinds share one map;
// registering a name again replaces the earlier entry.
void ProcessorRegistry::Register(const std::string& name, std::function<bool(SvrContext&)> fn) {
  procs_[name] = [fn = std::move(fn)](SvrContext& ctx, const std::vector<std::string>&) { return fn(ctx); };
}

// Null for an unregistered name; Call turns that into nullopt.
const ProcessorFn* ProcessorRegistry::Find(const std::string& name) const {
  const auto it = procs_.find(name);
  return it == procs_.end() ? nullptr : &it->second;
}

const TextFn* ProcessorRegistry::FindText(const std::string& name) const {
  const auto it = texts_.find(name);
  return it == texts_.end() ? nullptr : &it->second;
}

// A function-local static is built on its first call, whichever unit registers first.
ProcessorRegistry& DefaultProcessors() {
  static ProcessorRegistry reg;
  return reg;
}

bool RegisterProcessor(const std::string& name, std::function<bool(SvrContext&)> fn) {
  DefaultProcessors().Register(name, std::move(fn));
  return true;
}

bool RegisterProcessorWithArgs(const std::string& name, ProcessorFn fn) {
  DefaultProcessors().Register(name, std::move(fn));
  return true;
}

bool RegisterTextProcessor(const std::string& name, TextFn fn) {
  DefaultProcessors().RegisterText(name, std::move(fn));
  return true;
}

namespace {

enum class Match { Exact, AnyCase, Trimmed, First5 };

struct Rule {
  std::vector<std::string> types;
  Match match;
  // Runs the rule's routines for the trigger type as read.
  std::function<void(SvrContext&, const ProcessorRegistry&, const std::string&)> run;
};

// Exact compares as read, AnyCase ignores case, Trimmed trims only the trigger's type, and First5
// compares the first five characters, so "DEBMSA" matches "DEBMS" but "DEBM" does not.
bool Matches(const Rule& r, const std::string& txTp) {
  for (const auto& t : r.types) {
    switch (r.match) {
      case Match::Exact:
        if (txTp == t) return true;
        break;
      case Match::AnyCase:
        if (SameText(txTp, t)) return true;
        break;
      case Match::Trimmed:
        if (Trim(txTp) == t) return true;
        break;
      case Match::First5:
        if (txTp.substr(0, 5) == t) return true;
        break;
    }
  }
  return false;
}

// nullopt when the processor is not part of this build.
std::optional<bool> Call(SvrContext& ctx, const ProcessorRegistry& procs, const std::string& name,
                         const std::vector<std::string>& args = {}) {
  const ProcessorFn* fn = procs.Find(name);
  if (!fn) return std::nullopt;
  return (*fn)(ctx, args);
}

// A later stage that is not built must not leave the first stage's "done" in
// place: a payment whose posting never ran would read as posted.
void NotAvailable(SvrContext& ctx, const std::string& txTp, const std::string& routine) {
  ctx.CurTrig.Status = "5";
  ctx.CurTrig.ReturnMsg = "Processing of " + txTp + " is not available in this HQ Service (" + routine + ")";
}

// The result is ignored and an unbuilt processor leaves the status untouched; the processor sets
// its own status.
std::function<void(SvrContext&, const ProcessorRegistry&, const std::string&)> Single(const std::string& name) {
  return [name](SvrContext& ctx, const ProcessorRegistry& procs, const std::string&) { Call(ctx, procs, name); };
}

// Marks the trigger done without calling any processor.
std::function<void(SvrContext&, const ProcessorRegistry&, const std::string&)> Done() {
  return [](SvrContext& ctx, const ProcessorRegistry&, const std::string&) { ctx.CurTrig.Status = "9"; };
}

// The second routine runs only when the first returned true.
std::function<void(SvrContext&, const ProcessorRegistry&, const std::string&)> Chain(
    const std::string& first, const std::string& second,
    std::function<void(SvrContext&, const std::string&)> between = nullptr) {
  // Nothing more happens when the first routine is absent or returns false. The between step runs
  // before the second routine is looked up, so its inputs are set even when that routine turns out
  // to be missing.
  return [=](SvrContext& ctx, const ProcessorRegistry& procs, const std::string& txTp) {
    const auto r = Call(ctx, procs, first);
    if (!r || !*r) return;
    if (between) between(ctx, txTp);
    if (!procs.Find(second)) {
      NotAvailable(ctx, txTp, second);
      return;
    }
    Call(ctx, procs, second);
  };
}

// Logs only on a false result; an unbuilt processor is not logged. The entry is the text, the
// document number, "\r", then the return message.
std::function<void(SvrContext&, const ProcessorRegistry&, const std::string&)> LogOnFalse(const std::string& name,
                                                                                          const std::string& text) {
  return [=](SvrContext& ctx, const ProcessorRegistry& procs, const std::string&) {
    const auto r = Call(ctx, procs, name);
    if (r && !*r) sg_Log(ctx, text + ctx.CurTrig.DocNo + "\r" + ctx.CurTrig.ReturnMsg);
  };
}

// Upload, then authorise, then optionally auto-post; each stage runs only after the previous one
// succeeded.
void GoodsReceived(SvrContext& ctx, const ProcessorRegistry& procs, const std::string& txTp) {
  const auto uploaded = Call(ctx, procs, "sud_UploadStkGRV");
  if (!uploaded || !*uploaded) return;
  ctx.AuthGRVInput.GRVNo = qplat::StrToInt(ctx.CurTrig.DocNo);
  ctx.AuthGRVInput.Account = ctx.CurTrig.Account;
  ctx.AuthGRVInput.TxTp = txTp;
  if (!procs.Find("sagrv_AuthGRV")) {
    NotAvailable(ctx, txTp, "sagrv_AuthGRV");
    return;
  }
  // Find has just succeeded, so Call yields a value here; a false authorisation copies
  // AuthGRVMessage into the trigger.
  if (!*Call(ctx, procs, "sagrv_AuthGRV")) {
    ctx.CurTrig.Status = "5";
    ctx.CurTrig.ReturnMsg = ctx.AuthGRVMessage;
    return;
  }
  // Auto-posting needs both company parameter 89 trimmed to "Y" and the sap_GetGRVAutoGLog text
  // result exactly "Y".
  if (Trim(ctx.ParamTables.par_CO[89]) != "Y") return;
  ctx.AutoPostInput.Account = ctx.CurTrig.Account;
  ctx.AutoPostInput.GRVNo = qplat::StrToInt(ctx.CurTrig.DocNo);
  ctx.AutoPostInput.TxTp = txTp;
  const TextFn* flag = procs.FindText("sap_GetGRVAutoGLog");
  if (!flag) {
    NotAvailable(ctx, txTp, "sap_GetGRVAutoGLog");
    return;
  }
  if ((*flag)(ctx) != "Y") return;
  if (!procs.Find("sap_AutoPost")) {
    NotAvailable(ctx, txTp, "sap_AutoPost");
    return;
  }
  if (!*Call(ctx, procs, "sap_AutoPost")) {
    ctx.CurTrig.Status = "5";
    ctx.CurTrig.ReturnMsg = "Failed To Post";
  }
}

// Built once on first call. Every matching rule runs, in table order, not only the first.
const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules = [] {
    std::vector<Rule> r;
    r.push_back({{"CMNMAC"}, Match::Exact, Done()});
    // Matched ignoring case, so "poscsh" is dispatched too.
    r.push_back({{"POSCSH", "POSCSR", "POSASL", "POSART"}, Match::AnyCase, Single("sud_ProcessSales")});
    r.push_back({{"POSVCA", "POSVCU", "POSVCD"}, Match::Exact, Single("sud_UploadPosVoucher")});
    r.push_back({{"POSCQA", "POSCQU", "POSCQD"}, Match::Exact, Single("sud_UploadPosCheque")});
    r.push_back({{"POSDST"}, Match::Exact, Single("sud_UploadPosDailyStats")});
    r.push_back({{"POSLBC"}, Match::Exact, Single("slbc_Process")});
    r.push_back({{"POSLBS"}, Match::Exact, Single("slbs_Process")});
    r.push_back({{"POSLPM"}, Match::Exact, Single("slbp_Process")});
    r.push_back({{"POSLEX"}, Match::Exact, Single("slbe_Process")});
    r.push_back({{"POSLER"}, Match::Exact, Single("slber_Process")});
    r.push_back({{"POSLBR"}, Match::Exact, Single("slbr_Process")});
    r.push_back({{"POSLPR"}, Match::Exact, Single("slpr_Process")});
    r.push_back({{"POSLIA"}, Match::Exact, Single("slbai_Process")});
    r.push_back({{"POSCOF"}, Match::Exact, Single("poscof_Process")});
    r.push_back({{"POSCSP"}, Match::Exact, Single("poscsp_Process")});
    r.push_back({{"POSDBP"}, Match::Exact, Single("posdbp_Process")});
    r.push_back({{"POSTSP"}, Match::Exact, Single("postsp_Process")});
    r.push_back({{"POSCDR"}, Match::Exact, Single("poscdr_Process")});
    r.push_back({{"POSMAN"}, Match::Exact, Single("posman_Process")});
    r.push_back({{"DEBPMT", "DEBPMX"}, Match::Exact, Chain("sud_UploadDoc", "spm_Process")});
    r.push_back({{"DEBPMR", "DEBPXR"}, Match::Exact, Chain("sud_UploadDoc", "spr_PaymentReversal")});
    r.push_back({{"DEBRFN"}, Match::Exact, Single("debrfn_Process")});
    r.push_back({{"DEBJDR", "DEBJCR"}, Match::Exact, Single("debjnl_Process")});
    // First five characters, so any type beginning "DEBMS" uploads the master and then the
    // contact.
    r.push_back({{"DEBMS"}, Match::First5, Chain("sud_UploadDebMaster", "sud_UploadDebContact")});
    r.push_back({{"DEBDLA", "DEBDLU", "DEBDLD"}, Match::Exact, Single("sdd_Process")});
    r.push_back({{"DEBACT"}, Match::Exact, Single("sud_UploadDebContact")});
    r.push_back({{"DEBQOT", "DEBSOR"}, Match::Exact, Done()});
    r.push_back({{"STKIBO"}, Match::Exact, Chain("sud_UploadStkDoc", "stkibo_Process")});
    r.push_back({{"STKIBI"}, Match::Exact, Single("stkibi_Process")});
    // These three trim the type first, so a padded "STKIBC  " still matches.
    r.push_back({{"STKIBC"}, Match::Trimmed, Single("stkibc_Process")});
    r.push_back({{"STKIBB"}, Match::Trimmed, Single("stkibb_Process")});
    r.push_back({{"STKIRO"}, Match::Trimmed, Single("stkiro_Process")});
    // The one rule passing arguments: document number, branch and the type as read.
    r.push_back({{"STKVPN"}, Match::Exact, [](SvrContext& ctx, const ProcessorRegistry& procs, const std::string& t) {
                   Call(ctx, procs, "stkvpn_Process", {ctx.CurTrig.DocNo, ctx.CurTrig.Branch, t});
                 }});
    r.push_back({{"STKWHT"}, Match::Exact, Chain("sud_UploadStkDoc", "stkwth_Process")});
    r.push_back({{"STKBAL"}, Match::Exact, Single("subal_Process")});
    // The balance date travels in the trigger's StockCode field and is copied into BalByDTODate
    // before the call.
    r.push_back({{"STKBDT"}, Match::Exact, [](SvrContext& ctx, const ProcessorRegistry& procs, const std::string&) {
                   ctx.BalByDTODate = ctx.CurTrig.StockCode;
                   Call(ctx, procs, "subald_Process");
                 }});
    r.push_back({{"STKBLH"}, Match::Exact, Single("subalhist_Process")});
    r.push_back({{"STKCOS"}, Match::Exact, Single("scos_Process")});
    r.push_back({{"STKDST"}, Match::Exact, Single("sdays_Process")});
    // The adjustment's type and numeric document number are set only after the upload succeeds.
    r.push_back({{"STKADJ"}, Match::Exact,
                 Chain("sud_UploadStkDoc", "sadj_Adjustments", [](SvrContext& ctx, const std::string& t) {
                   ctx.AdjInput.TxTp = t;
                   ctx.AdjInput.DocNo = qplat::StrToInt(ctx.CurTrig.DocNo);
                 })});
    r.push_back({{"STKCPV"}, Match::Exact, Single("scpv_Process")});
    // A false result marks the trigger "5"; an unbuilt processor leaves it unchanged.
    r.push_back({{"STKSTB"}, Match::Exact, [](SvrContext& ctx, const ProcessorRegistry& procs, const std::string&) {
                   const auto res = Call(ctx, procs, "stake_Process");
                   if (res && !*res) ctx.CurTrig.Status = "5";
                 }});
    r.push_back({{"STKGRV", "STKRTD"}, Match::Exact, GoodsReceived});
    r.push_back({{"EODMS"}, Match::First5, Single("eodstk_Process")});
    r.push_back({{"CRDCLM"}, Match::Exact, Single("sud_UploadClaim")});
    r.push_back({{"CRDCLI"}, Match::Exact, Single("sudCLI_Process")});
    r.push_back({{"CRDACA", "CRDACU", "CRDACD"}, Match::Exact, Single("sud_UploadCrdContact")});
    r.push_back({{"PURORD"}, Match::Exact, LogOnFalse("spo_UploadOrder", "Error Uploading Order : ")});
    r.push_back({{"PURCMP"}, Match::Exact, Single("spc_Process")});
    r.push_back({{"DEBDSP"}, Match::Exact, LogOnFalse("sysd_Process", "Error Uploading Dispatch Note : ")});
    r.push_back({{"DEBDSR"}, Match::Exact, LogOnFalse("sysdr_Process", "Error Uploading Dispatch Note : ")});
    return r;
  }();
  return rules;
}

struct ShopRule {
  std::vector<std::string> types;
  std::string routine;
};

// Each listed type runs one routine, matched ignoring case. There is no not-available handling
// here, so an unbuilt routine is skipped silently.
const std::vector<ShopRule>& ShopRules() {
  static const std::vector<ShopRule> rules = {
      {{"WOOSAT", "WOOSCT", "WOOSTG", "WOOSHP", "WOOSRV"}, "wtx_Process"},
      {{"WOOSAA", "WOOSAD"}, "wat_Process"},
      {{"WOOSTA", "WOOSTD"}, "wta_Process"},
      {{"WOOSGA", "WOOSGD"}, "wtg_Process"},
      {{"WOOSYA", "WOOSYD"}, "wct_Process"},
      {{"WOOSHA", "WOOSHD"}, "wsh_Process"},
      {{"WOOSPA", "WOOSPD"}, "wpd_Process"},
      {{"WOOSCA", "WOOSCD"}, "wcu_Process"},
      {{"WOOSOA", "WOOSOD"}, "wor_Process"},
      {{"WOOMTA"}, "wmt_Process"},
  };
  return rules;
}

}  // namespace

// A type matching no rule leaves ctx.CurTrig as it was. The shop rules run after the main table,
// and only when AppActive is "Y" and AppType is "WC", both trimmed and compared ignoring case.
void sc_Dispatch(SvrContext& ctx, const ProcessorRegistry& procs, const std::string& txTp) {
  for (const auto& rule : Rules())
    if (Matches(rule, txTp)) rule.run(ctx, procs, txTp);
  if (SameText(Trim(ctx.AppActive), "Y") && SameText(Trim(ctx.AppType), "WC")) {
    for (const auto& rule : ShopRules())
      for (const auto& t : rule.types)
        if (SameText(txTp, t)) Call(ctx, procs, rule.routine);
  }
}

// Lists the table entries as written, main rules then shop rules; a First5 entry appears as its
// five-character prefix.
std::vector<std::string> sc_DispatchedTypes() {
  std::vector<std::string> out;
  for (const auto& r : Rules()) out.insert(out.end(), r.types.begin(), r.types.end());
  for (const auto& r : ShopRules()) out.insert(out.end(), r.types.begin(), r.types.end());
  return out;
}

}  // namespace qshell
