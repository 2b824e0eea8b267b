/*
 * Routes each incoming trigger type to processor routines that are looked up by name. Processors
 * register at start-up into one static registry, through checks that refuse a name no dispatch
 * rule calls and a name already taken. sc_Dispatch walks the static rule table in order and runs
 * the action of every rule that matches, not only the first. Then, for an active "WC" app, it runs
 * the shop rules, calling each routine whose type matches regardless of case. A missing first
 * stage is skipped silently, but a missing later stage fails the trigger.
 */
#include "server/Dispatch.h"

#include <optional>
#include <stdexcept>

#include "platform/Formats.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace qserver {

// What the driver takes from the shell beyond its context.
using qshell::Routine;

using qplat::SameText;
using qplat::Trim;

// Wraps a context-only processor as a ProcessorFn that ignores its argument list, so Find and Call
// treat both kinds alike. The plain assignment replaces any earlier entry of that name.
void ProcessorRegistry::Register(const std::string& name, std::function<bool(SvrContext&)> fn) {
  procs_[name] = [fn = std::move(fn)](SvrContext& ctx, const std::vector<std::string>&) { return fn(ctx); };
}

// The pointer refers to the map's own entry, so it stays usable while that name is not erased.
const ProcessorFn* ProcessorRegistry::Find(const std::string& name) const {
  const auto it = procs_.find(name);
  return it == procs_.end() ? nullptr : &it->second;
}

const TextFn* ProcessorRegistry::FindText(const std::string& name) const {
  const auto it = texts_.find(name);
  return it == texts_.end() ? nullptr : &it->second;
}

// Processors come first, then text routines, each group in the map's sorted order. A name held in
// both maps appears twice.
std::vector<std::string> ProcessorRegistry::Names() const {
  std::vector<std::string> out;
  for (const auto& [name, fn] : procs_) out.push_back(name);
  for (const auto& [name, fn] : texts_) out.push_back(name);
  return out;
}

// A function-local static is constructed on first call, so registrations from other units' static
// initialisers find it ready whatever their initialisation order.
ProcessorRegistry& DefaultProcessors() {
  static ProcessorRegistry reg;
  return reg;
}

namespace {

// A processor registered under a name no rule calls never runs, and its
// triggers would end "9" as if handled: that must not get past start-up.
void CheckNewName(const std::string& name) {
  // sc_DispatchRules builds Rules() on its first use, so this check works during start-up. Every
  // name in any rule's routines list passes, text routines included. Has looks in both maps, so a
  // name cannot become both a processor and a text routine.
  bool called = false;
  for (const auto& rule : sc_DispatchRules())
    for (const auto& r : rule.routines) called = called || r == name;
  if (!called) throw std::logic_error("Processor registered as '" + name + "', a routine no dispatch rule calls");
  if (DefaultProcessors().Has(name)) throw std::logic_error("Processor '" + name + "' registered twice");
}

}  // namespace

// The result is always true. A refused name shows up as the logic_error from CheckNewName, not as
// false.
bool RegisterProcessor(const std::string& name, std::function<bool(SvrContext&)> fn) {
  CheckNewName(name);
  DefaultProcessors().Register(name, std::move(fn));
  return true;
}

bool RegisterProcessorWithArgs(const std::string& name, ProcessorFn fn) {
  CheckNewName(name);
  DefaultProcessors().Register(name, std::move(fn));
  return true;
}

bool RegisterTextProcessor(const std::string& name, TextFn fn) {
  CheckNewName(name);
  DefaultProcessors().RegisterText(name, std::move(fn));
  return true;
}


namespace {

// AnyCase compares with SameText. Trimmed trims only the incoming type, so "STKIBC " matches
// "STKIBC". First5 compares the incoming type's first five characters, so "DEBMSA" matches
// "DEBMS". A shorter type such as "DEBM" yields all of itself and does not match.
enum class Match { Exact, AnyCase, Trimmed, First5 };

using RunFn = std::function<void(SvrContext&, const ProcessorRegistry&, const std::string&)>;

// The routines a rule may call, and how it calls them for the trigger type as read.
struct Action {
  // Lists every routine that run may call, including text routines. It feeds sc_DispatchRules and
  // so CheckNewName, which throws when a processor's name is absent from every rule.
  std::vector<RoutineName> routines;
  RunFn run;
};

struct Rule {
  std::vector<std::string> types;
  Match match;
  Action action;
};

// Returns true at the first listed type that matches under the rule's mode.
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
std::optional<bool> Call(SvrContext& ctx, const ProcessorRegistry& procs, RoutineName name,
                         const std::vector<std::string>& args = {}) {
  // Otherwise the result is the processor's own bool, which the callers use to choose the next
  // step.
  const ProcessorFn* fn = procs.Find(name);
  if (!fn) return std::nullopt;
  return (*fn)(ctx, args);
}

// A later stage that is not built must not leave the first stage's "done" in
// place: a payment whose posting never ran would read as posted.
void NotAvailable(SvrContext& ctx, const std::string& txTp, RoutineName routine) {
  sg_TriggerFailed(ctx, "Processing of " + txTp + " is not available in this HQ Service (" + routine.Str() + ")");
}

// Ignores the processor's result. When the routine is not registered, nothing runs and the trigger
// keeps the status its caller set.
Action Single(RoutineName name) {
  return {{name}, [name](SvrContext& ctx, const ProcessorRegistry& procs, const std::string&) { Call(ctx, procs, name); }};
}

// Marks the trigger done with the ReturnMsg it already carries, without calling any processor.
Action Done() {
  return {{}, [](SvrContext& ctx, const ProcessorRegistry&, const std::string&) { sg_TriggerDone(ctx, ctx.CurTrig.ReturnMsg); }};
}

// The second routine runs only when the first returned true.
Action Chain(RoutineName first, RoutineName second,
             std::function<void(SvrContext&, const std::string&)> between = nullptr) {
  // For example, with DEBPMT, sud_UploadDoc runs first. If it is unregistered or returns false,
  // the action stops with nothing more. If it returns true, spm_Process runs, or the trigger fails
  // when spm_Process is absent. The between step runs before that availability check.
  return {{first, second}, [=](SvrContext& ctx, const ProcessorRegistry& procs, const std::string& txTp) {
            const auto r = Call(ctx, procs, first);
            if (!r || !*r) return;
            if (between) between(ctx, txTp);
            if (!procs.Find(second)) {
              NotAvailable(ctx, txTp, second);
              return;
            }
            Call(ctx, procs, second);
          }};
}

// Logs only on a definite false, as text plus DocNo, a carriage return and the processor's
// ReturnMsg. An unregistered routine logs nothing.
Action LogOnFalse(RoutineName name, const std::string& text) {
  return {{name}, [=](SvrContext& ctx, const ProcessorRegistry& procs, const std::string&) {
            const auto r = Call(ctx, procs, name);
            if (r && !*r) sg_Log(ctx, text + ctx.CurTrig.DocNo + "\r" + ctx.CurTrig.ReturnMsg);
          }};
}

// The third stage: the voucher posted to its creditor when company parameter
// 89 and the creditor's flag ask for it. reentry: the upload refused a voucher
// HQ authorised on an earlier run without posting it; the refusal stands
// unless a posting is due, which then runs as that run's would have.
void PostToCreditor(SvrContext& ctx, const ProcessorRegistry& procs, const std::string& txTp, bool reentry) {
  // Company parameter 89 must trim to "Y", or nothing is posted. The inputs are filled before the
  // flag routine runs. The flag must return exactly "Y" for sap_AutoPost to be called.
  if (Trim(ctx.ParamTables.par_CO[89]) != "Y") return;
  ctx.AutoPostInput.Account = ctx.CurTrig.Account;
  ctx.AutoPostInput.GRVNo = qplat::StrToInt(ctx.CurTrig.DocNo);
  ctx.AutoPostInput.TxTp = txTp;
  ctx.AutoPostInput.Reentry = reentry;
  const TextFn* flag = procs.FindText(Routine::sap_GetGRVAutoGLog);
  if (!flag) {
    NotAvailable(ctx, txTp, Routine::sap_GetGRVAutoGLog);
    return;
  }
  if ((*flag)(ctx) != "Y") return;
  if (!procs.Find(Routine::sap_AutoPost)) {
    NotAvailable(ctx, txTp, Routine::sap_AutoPost);
    return;
  }
  if (reentry)
    sg_Log(ctx, "[sc_ProcessTriggers] " + txTp + " " + ctx.CurTrig.DocNo + " authorised earlier: posting only");
  Call(ctx, procs, Routine::sap_AutoPost);
}

// An unregistered upload does nothing. A refused upload posts only when ctx.GRVPostingPending is
// set, and then as a reentry. A successful upload fills AuthGRVInput and needs sagrv_AuthGRV. Only
// an authorisation that returns true leads on to a normal posting.
void GoodsReceived(SvrContext& ctx, const ProcessorRegistry& procs, const std::string& txTp) {
  const auto uploaded = Call(ctx, procs, Routine::sud_UploadStkGRV);
  if (!uploaded) return;
  if (!*uploaded) {
    if (ctx.GRVPostingPending) PostToCreditor(ctx, procs, txTp, true);
    return;
  }
  ctx.AuthGRVInput.GRVNo = qplat::StrToInt(ctx.CurTrig.DocNo);
  ctx.AuthGRVInput.Account = ctx.CurTrig.Account;
  ctx.AuthGRVInput.TxTp = txTp;
  if (!procs.Find(Routine::sagrv_AuthGRV)) {
    NotAvailable(ctx, txTp, Routine::sagrv_AuthGRV);
    return;
  }
  // Find has just succeeded, so Call returns a value here.
  if (!*Call(ctx, procs, Routine::sagrv_AuthGRV)) return;
  PostToCreditor(ctx, procs, txTp, false);
}

// Built once on first use. sc_Dispatch runs every rule whose types match, in this order, so a type
// listed in two rules would run both actions.
const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules = [] {
    std::vector<Rule> r;
    r.push_back({{"CMNMAC"}, Match::Exact, Done()});
    // AnyCase lets a lower-case "poscsh" reach sud_ProcessSales as well.
    r.push_back({{"POSCSH", "POSCSR", "POSASL", "POSART"}, Match::AnyCase, Single(Routine::sud_ProcessSales)});
    r.push_back({{"POSVCA", "POSVCU", "POSVCD"}, Match::Exact, Single(Routine::sud_UploadPosVoucher)});
    r.push_back({{"POSCQA", "POSCQU", "POSCQD"}, Match::Exact, Single(Routine::sud_UploadPosCheque)});
    r.push_back({{"POSDST"}, Match::Exact, Single(Routine::sud_UploadPosDailyStats)});
    r.push_back({{"POSLBC"}, Match::Exact, Single(Routine::slbc_Process)});
    r.push_back({{"POSLBS"}, Match::Exact, Single(Routine::slbs_Process)});
    r.push_back({{"POSLPM"}, Match::Exact, Single(Routine::slbp_Process)});
    r.push_back({{"POSLEX"}, Match::Exact, Single(Routine::slbe_Process)});
    r.push_back({{"POSLER"}, Match::Exact, Single(Routine::slber_Process)});
    r.push_back({{"POSLBR"}, Match::Exact, Single(Routine::slbr_Process)});
    r.push_back({{"POSLPR"}, Match::Exact, Single(Routine::slpr_Process)});
    r.push_back({{"POSLIA"}, Match::Exact, Single(Routine::slbai_Process)});
    r.push_back({{"POSCOF"}, Match::Exact, Single(Routine::poscof_Process)});
    r.push_back({{"POSCSP"}, Match::Exact, Single(Routine::poscsp_Process)});
    r.push_back({{"POSDBP"}, Match::Exact, Single(Routine::posdbp_Process)});
    r.push_back({{"POSTSP"}, Match::Exact, Single(Routine::postsp_Process)});
    r.push_back({{"POSCDR"}, Match::Exact, Single(Routine::poscdr_Process)});
    r.push_back({{"POSMAN"}, Match::Exact, Single(Routine::posman_Process)});
    r.push_back({{"DEBPMT", "DEBPMX"}, Match::Exact, Chain(Routine::sud_UploadDoc, Routine::spm_Process)});
    r.push_back({{"DEBPMR", "DEBPXR"}, Match::Exact, Chain(Routine::sud_UploadDoc, Routine::spr_PaymentReversal)});
    r.push_back({{"DEBRFN"}, Match::Exact, Single(Routine::debrfn_Process)});
    r.push_back({{"DEBJDR", "DEBJCR"}, Match::Exact, Single(Routine::debjnl_Process)});
    // First5: any type beginning "DEBMS" uploads the debtor master, then its contact when the
    // upload returns true.
    r.push_back({{"DEBMS"}, Match::First5, Chain(Routine::sud_UploadDebMaster, Routine::sud_UploadDebContact)});
    r.push_back({{"DEBDLA", "DEBDLU", "DEBDLD"}, Match::Exact, Single(Routine::sdd_Process)});
    r.push_back({{"DEBACT"}, Match::Exact, Single(Routine::sud_UploadDebContact)});
    r.push_back({{"DEBQOT", "DEBSOR"}, Match::Exact, Done()});
    r.push_back({{"STKIBO"}, Match::Exact, Chain(Routine::sud_UploadStkDoc, Routine::stkibo_Process)});
    r.push_back({{"STKIBI"}, Match::Exact, Single(Routine::stkibi_Process)});
    r.push_back({{"STKIBC"}, Match::Trimmed, Single(Routine::stkibc_Process)});
    r.push_back({{"STKIBB"}, Match::Trimmed, Single(Routine::stkibb_Process)});
    r.push_back({{"STKIRO"}, Match::Trimmed, Single(Routine::stkiro_Process)});
    // STKVPN's processor is the argument-taking kind. It receives the document number, the branch
    // and the type as read, in that order.
    r.push_back({{"STKVPN"}, Match::Exact,
                 {{Routine::stkvpn_Process},
                  [](SvrContext& ctx, const ProcessorRegistry& procs, const std::string& t) {
                    Call(ctx, procs, Routine::stkvpn_Process, {ctx.CurTrig.DocNo, ctx.CurTrig.Branch, t});
                  }}});
    r.push_back({{"STKWHT"}, Match::Exact, Chain(Routine::sud_UploadStkDoc, Routine::stkwth_Process)});
    r.push_back({{"STKBAL"}, Match::Exact, Single(Routine::subal_Process)});
    r.push_back({{"STKBDT"}, Match::Exact,
                 {{Routine::subald_Process},
                  [](SvrContext& ctx, const ProcessorRegistry& procs, const std::string&) {
                    // The value handed on is the trigger's StockCode field.
                    ctx.BalByDTODate = ctx.CurTrig.StockCode;
                    Call(ctx, procs, Routine::subald_Process);
                  }}});
    r.push_back({{"STKBLH"}, Match::Exact, Single(Routine::subalhist_Process)});
    r.push_back({{"STKCOS"}, Match::Exact, Single(Routine::scos_Process)});
    r.push_back({{"STKDST"}, Match::Exact, Single(Routine::sdays_Process)});
    r.push_back({{"STKADJ"}, Match::Exact,
                 Chain(Routine::sud_UploadStkDoc, Routine::sadj_Adjustments, [](SvrContext& ctx, const std::string& t) {
                   ctx.AdjInput.TxTp = t;
                   ctx.AdjInput.DocNo = qplat::StrToInt(ctx.CurTrig.DocNo);
                 })});
    r.push_back({{"STKCPV"}, Match::Exact, Single(Routine::scpv_Process)});
    r.push_back({{"STKSTB"}, Match::Exact,
                 {{Routine::stake_Process},
                  [](SvrContext& ctx, const ProcessorRegistry& procs, const std::string&) {
                    const auto res = Call(ctx, procs, Routine::stake_Process);
                    // Only a definite false fails the trigger, with the processor's own message.
                    // An unregistered stake_Process leaves the trigger as preset.
                    if (res && !*res) sg_TriggerFailed(ctx, ctx.CurTrig.ReturnMsg);
                  }}});
    // All four routines GoodsReceived may reach are listed, the text routine sap_GetGRVAutoGLog
    // included, so each passes CheckNewName.
    r.push_back({{"STKGRV", "STKRTD"}, Match::Exact,
                 {{Routine::sud_UploadStkGRV, Routine::sagrv_AuthGRV, Routine::sap_GetGRVAutoGLog,
                   Routine::sap_AutoPost},
                  GoodsReceived}});
    r.push_back({{"EODMS"}, Match::First5, Single(Routine::eodstk_Process)});
    r.push_back({{"CRDCLM"}, Match::Exact, Single(Routine::sud_UploadClaim)});
    r.push_back({{"CRDCLI"}, Match::Exact, Single(Routine::sudCLI_Process)});
    r.push_back({{"CRDACA", "CRDACU", "CRDACD"}, Match::Exact, Single(Routine::sud_UploadCrdContact)});
    // The order's result is logged only on a definite false.
    r.push_back({{"PURORD"}, Match::Exact, LogOnFalse(Routine::spo_UploadOrder, "Error Uploading Order : ")});
    r.push_back({{"PURCMP"}, Match::Exact, Single(Routine::spc_Process)});
    r.push_back({{"DEBDSP"}, Match::Exact, LogOnFalse(Routine::sysd_Process, "Error Uploading Dispatch Note : ")});
    r.push_back({{"DEBDSR"}, Match::Exact, LogOnFalse(Routine::sysdr_Process, "Error Uploading Dispatch Note : ")});
    return r;
  }();
  return rules;
}

struct ShopRule {
  std::vector<std::string> types;
  RoutineName routine;
};

// Each shop type is matched case-insensitively by sc_Dispatch, and only when the shop app is
// active. First5 and Trimmed do not apply here.
const std::vector<ShopRule>& ShopRules() {
  static const std::vector<ShopRule> rules = {
      {{"WOOSAT", "WOOSCT", "WOOSTG", "WOOSHP", "WOOSRV"}, Routine::wtx_Process},
      {{"WOOSAA", "WOOSAD"}, Routine::wat_Process},
      {{"WOOSTA", "WOOSTD"}, Routine::wta_Process},
      {{"WOOSGA", "WOOSGD"}, Routine::wtg_Process},
      {{"WOOSYA", "WOOSYD"}, Routine::wct_Process},
      {{"WOOSHA", "WOOSHD"}, Routine::wsh_Process},
      {{"WOOSPA", "WOOSPD"}, Routine::wpd_Process},
      {{"WOOSCA", "WOOSCD"}, Routine::wcu_Process},
      {{"WOOSOA", "WOOSOD"}, Routine::wor_Process},
      {{"WOOMTA"}, Routine::wmt_Process},
  };
  return rules;
}

}  // namespace

// The shop rules run after the main table, and only when AppActive trims to "Y" and AppType trims
// to "WC", ignoring case. Their results are ignored, and an unregistered routine there is skipped.
void sc_Dispatch(SvrContext& ctx, const ProcessorRegistry& procs, const std::string& txTp) {
  for (const auto& rule : Rules())
    if (Matches(rule, txTp)) rule.action.run(ctx, procs, txTp);
  if (SameText(Trim(ctx.AppActive), "Y") && SameText(Trim(ctx.AppType), "WC")) {
    for (const auto& rule : ShopRules())
      for (const auto& t : rule.types)
        if (SameText(txTp, t)) Call(ctx, procs, rule.routine);
  }
}

// First5 entries appear as their prefixes, such as "DEBMS", not as full trigger types.
std::vector<std::string> sc_DispatchedTypes() {
  std::vector<std::string> out;
  for (const auto& r : Rules()) out.insert(out.end(), r.types.begin(), r.types.end());
  for (const auto& r : ShopRules()) out.insert(out.end(), r.types.begin(), r.types.end());
  return out;
}

// Main rules come first, then shop rules, each shop rule with its single routine. CheckNewName
// searches this list for every registration.
std::vector<DispatchRuleInfo> sc_DispatchRules() {
  std::vector<DispatchRuleInfo> out;
  for (const auto& r : Rules()) {
    DispatchRuleInfo info{r.types, {}};
    for (const auto& name : r.action.routines) info.routines.push_back(name.Str());
    out.push_back(std::move(info));
  }
  for (const auto& r : ShopRules()) out.push_back({r.types, {r.routine.Str()}});
  return out;
}

}  // namespace qserver

// The kit declares these for the processors (shell/ProcessorKit.h); they fill
// the driver's compiled-in set.
bool qshell::RegisterProcessor(RoutineName name, std::function<bool(SvrContext&)> fn) {
  // These adapters pass the routine's string name to the checked free-text registration, so both
  // paths get the same start-up checks.
  return qserver::RegisterProcessor(name.Str(), std::move(fn));
}

bool qshell::RegisterProcessorWithArgs(RoutineName name, ProcessorFn fn) {
  return qserver::RegisterProcessorWithArgs(name.Str(), std::move(fn));
}

bool qshell::RegisterTextProcessor(RoutineName name, TextFn fn) {
  return qserver::RegisterTextProcessor(name.Str(), std::move(fn));
}
