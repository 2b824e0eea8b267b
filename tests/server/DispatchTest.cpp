// The trigger pipeline end to end: SQLite HQ and branch databases, one cycle.
#include <gtest/gtest.h>

#include <stdexcept>

#include "db/DbError.h"
#include "platform/Clock.h"
#include "shell/SysGen.h"
#include "posting/SysWriteSvrTrig.h"
#include "support/ServerFixture.h"

using qtest::ServerFixture;

// The OTLSVR trigger is neither processed nor counted, so only three of the four triggers on
// branch 001 are counted, and the log numbers the first of them 1/3.
TEST(Dispatch, UnknownBlankAndNoWorkTypes) {
  ServerFixture f;
  const auto unknown = f.AddTrigger("ZZZZZZ");
  const auto blank = f.AddTrigger("");
  const auto mac = f.AddTrigger("CMNMAC");
  const auto otl = f.AddTrigger("OTLSVR");
  // This trigger names branch 002, so this branch's pass leaves it untouched at Status 0.
  const auto other = f.AddTrigger("CMNMAC", {{"Branch", "002"}});  // not this queue
  f.RunCycle();
  // An unknown type is forced to Status 9 and stamped with the HQ user, machine, date and time
  // fixed by the fixture.
  const auto u = f.Trigger(unknown);
  EXPECT_EQ(u.Status, "9");
  EXPECT_EQ(u.ReturnMSG, "TxTp NOT Catered for in Service - Forced Status 9");
  EXPECT_EQ(u.ProcessUser, "HQSVR");
  EXPECT_EQ(u.ProcessMacID, "1A2B3C4D");
  EXPECT_EQ(u.ProcessDate, "2024/03/07");
  EXPECT_EQ(u.ProcessTime, "09:05:03");
  EXPECT_EQ(f.Status(blank), "5");
  EXPECT_EQ(f.Message(blank), "Transaction Type is Blank");
  EXPECT_EQ(f.Status(mac), "9");
  EXPECT_EQ(f.Message(mac), "Transaction NOT Catered for by HQ Service");
  EXPECT_EQ(f.Status(otl), "0");
  EXPECT_EQ(f.Status(other), "0");
  // The four branch-001 triggers minus OTLSVR give 3. The trigger for branch 002 is outside this
  // queue.
  EXPECT_EQ(f.ctx.TriggerCount, 3);
  EXPECT_TRUE(f.ui.Logged("[branch001.db] : 1/3 : TxanType : ZZZZZZ"));
}

// Each processor call records its DocNo. It sets a 300-character message and queues an HQ
// statement that it never runs.
TEST(Dispatch, HundredPerCycleInRecIdOrderAndMessagesCutTo200) {
  ServerFixture f;
  std::vector<std::string> order;
  f.procs.Register("sud_ProcessSales", [&](qshell::SvrContext& ctx) {
    order.push_back(ctx.CurTrig.DocNo);
    ctx.CurTrig.Status = "9";
    ctx.CurTrig.ReturnMsg = std::string(300, 'x');
    qshell::sg_AddSQL(ctx, "INSERT INTO SysTax (TaxCode, TaxRate) VALUES ('LEFT','1')", "");
    return true;
  });
  std::string values;
  // Builds 250 pending POSCSH rows with DocNo 1 to 250 in one INSERT, so their RecIDs follow DocNo
  // order.
  for (int i = 1; i <= 250; ++i)
    values += std::string(values.empty() ? "" : ",") + "('0','01','001','POSCSH','" + std::to_string(i) + "')";
  f.Branch("INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo) VALUES " + values);
  f.RunCycle();
  // One cycle takes at most 100 triggers, lowest RecID first.
  ASSERT_EQ(order.size(), 100u);
  EXPECT_EQ(order.front(), "1");
  EXPECT_EQ(order.back(), "100");
  // The second and third cycles take 101 to 200 and then the last 50. The fourth finds nothing
  // left at Status 0.
  f.RunCycle();
  f.RunCycle();
  EXPECT_EQ(order.size(), 250u);
  EXPECT_EQ(order.back(), "250");
  f.RunCycle();
  EXPECT_EQ(order.size(), 250u);
  // The 300-character message is stored as its first 200 characters.
  EXPECT_EQ(f.Message(1), std::string(200, 'x'));
  EXPECT_EQ(f.HqCount("SysTax"), 0);  // the write-back discards what a processor left queued
}

TEST(Dispatch, NoPeriodForTodayLeavesEveryTriggerPending) {
  ServerFixture f;
  // With no SysAP row, today's period is not found. Neither trigger is touched, and the error is
  // logged once for the cycle.
  f.Hq("DELETE FROM SysAP");
  const auto a = f.AddTrigger("ZZZZZZ");
  const auto b = f.AddTrigger("CMNMAC");
  f.RunCycle();
  EXPECT_EQ(f.Status(a), "0");
  EXPECT_EQ(f.Status(b), "0");
  EXPECT_EQ(f.ui.CountLogged("*ERROR* Account Period NOT FOUND for Date : [01] 2024/03/07"), 1);
}

TEST(Dispatch, MatchingModes) {
  ServerFixture f;
  std::vector<std::string> seen;
  // Registers a processor that logs "name:TxTp" and sets Status 9, so the order of calls shows
  // which processors each type reached.
  auto rec = [&](const std::string& name) {
    f.procs.Register(name, [&seen, name](qshell::SvrContext& ctx) {
      seen.push_back(name + ":" + ctx.CurTrig.TxTp);
      ctx.CurTrig.Status = "9";
      return true;
    });
  };
  for (const char* n : {"sud_ProcessSales", "sud_UploadPosVoucher", "stkibc_Process", "stkibo_Process",
                        "sud_UploadStkDoc", "sud_UploadDebMaster", "sud_UploadDebContact", "eodstk_Process",
                        "wpd_Process"})
    rec(n);
  // Mixed case and trailing blanks test how TxTp is matched. The expected list below fixes which
  // of these reach a processor.
  const char* types[] = {"poscsh", "posvca", "STKIBC ", "STKIBO ", "DEBMSZ", "EODMSQ", "woospa"};
  for (const char* t : types) f.AddTrigger(t);
  // With AppActive "N", the woospa trigger reaches no processor and is forced to Status 9.
  f.ctx.AppActive = "N";
  f.ctx.AppType = "WC";
  f.RunCycle();
  // DEBMSZ runs two processors in turn. posvca, STKIBO with a blank and the inactive-shop woospa
  // reach none.
  const std::vector<std::string> want = {"sud_ProcessSales:poscsh", "stkibc_Process:STKIBC ",
                                         "sud_UploadDebMaster:DEBMSZ", "sud_UploadDebContact:DEBMSZ",
                                         "eodstk_Process:EODMSQ"};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(f.Message(2), "TxTp NOT Catered for in Service - Forced Status 9");  // posvca
  EXPECT_EQ(f.Message(7), "TxTp NOT Catered for in Service - Forced Status 9");  // shop off

  seen.clear();
  // Lowercase "y" and "wc" still activate the shop, so the new woospa trigger reaches wpd_Process.
  f.ctx.AppActive = "y";
  f.ctx.AppType = "wc";
  f.AddTrigger("woospa");
  f.RunCycle();
  EXPECT_EQ(seen, std::vector<std::string>{"wpd_Process:woospa"});
}

namespace {
// Records each registered processor's name as it is called and returns the result stored for it.
// The status and message it sets come from Add.
struct Recorder {
  std::vector<std::string> calls;
  std::map<std::string, bool> results;
  void Add(ServerFixture& f, const std::string& name, bool result, const std::string& status = "9",
           const std::string& msg = "done") {
    results[name] = result;
    f.procs.Register(name, [this, name, status, msg](qshell::SvrContext& ctx) {
      calls.push_back(name);
      ctx.CurTrig.Status = status;
      ctx.CurTrig.ReturnMsg = msg;
      // The result is looked up at call time, so a later change to results still takes effect.
      return results[name];
    });
  }
};
}  // namespace

TEST(Dispatch, RulesThatUseResults) {
  // Each case fixes the type, DocNo, the processors with their result and status, par_CO[89], the
  // text returned for the GRV log, and the expected calls, final status and message.
  struct Case {
    std::string txTp, docNo;
    std::vector<std::tuple<std::string, bool, std::string>> procs;  // name, result, status it sets
    std::string par89;
    std::string grvLog;  // "" = sap_GetGRVAutoGLog not registered
    std::vector<std::string> calls;
    std::string status, message;
  };
  // The GRV cases show that posting runs only when par_CO[89] and the GRV log are both "Y" (with
  // "Y " counted as "Y"). A failed post reports "Failed To Post - " followed by the processor's
  // message. A failed first stage stops the chain.
  const std::vector<Case> cases = {
      {"STKSTB", "1", {{"stake_Process", false, "1"}}, "", "", {"stake_Process"}, "5", "done"},
      {"STKSTB", "1", {{"stake_Process", true, "9"}}, "", "", {"stake_Process"}, "9", "done"},
      {"STKGRV", "77", {{"sud_UploadStkGRV", true, "1"}, {"sagrv_AuthGRV", false, "1"}}, "", "",
       {"sud_UploadStkGRV", "sagrv_AuthGRV"}, "5", "auth refused"},
      {"STKGRV", "77", {{"sud_UploadStkGRV", true, "1"}, {"sagrv_AuthGRV", true, "9"}, {"sap_AutoPost", false, "9"}},
       "Y ", "Y", {"sud_UploadStkGRV", "sagrv_AuthGRV", "sap_AutoPost"}, "5", "Failed To Post - done"},
      {"STKRTD", "77", {{"sud_UploadStkGRV", true, "1"}, {"sagrv_AuthGRV", true, "9"}, {"sap_AutoPost", false, "9"}},
       "Y", "N", {"sud_UploadStkGRV", "sagrv_AuthGRV"}, "9", "done"},
      {"STKGRV", "77", {{"sud_UploadStkGRV", true, "1"}, {"sagrv_AuthGRV", true, "9"}, {"sap_AutoPost", false, "9"}},
       "N", "Y", {"sud_UploadStkGRV", "sagrv_AuthGRV"}, "9", "done"},
      {"STKGRV", "77", {{"sud_UploadStkGRV", false, "5"}, {"sagrv_AuthGRV", true, "9"}}, "", "",
       {"sud_UploadStkGRV"}, "5", "done"},
      {"DEBPMT", "5", {{"sud_UploadDoc", true, "9"}, {"spm_Process", true, "9"}}, "", "",
       {"sud_UploadDoc", "spm_Process"}, "9", "done"},
      {"DEBPMR", "5", {{"sud_UploadDoc", false, "5"}, {"spr_PaymentReversal", true, "9"}}, "", "",
       {"sud_UploadDoc"}, "5", "done"},
      {"STKIBO", "5", {{"sud_UploadStkDoc", true, "1"}, {"stkibo_Process", true, "9"}}, "", "",
       {"sud_UploadStkDoc", "stkibo_Process"}, "9", "done"},
      {"STKWHT", "5", {{"sud_UploadStkDoc", false, "1"}, {"stkwth_Process", true, "9"}}, "", "",
       {"sud_UploadStkDoc"}, "9", "TxTp NOT Catered for in Service - Forced Status 9"},
      {"STKADJ", "42", {{"sud_UploadStkDoc", true, "1"}, {"sadj_Adjustments", true, "9"}}, "", "",
       {"sud_UploadStkDoc", "sadj_Adjustments"}, "9", "done"},
      {"DEBMSA", "1", {{"sud_UploadDebMaster", false, "5"}, {"sud_UploadDebContact", true, "9"}}, "", "",
       {"sud_UploadDebMaster"}, "5", "done"},
      {"PURORD", "31", {{"spo_UploadOrder", false, "5"}}, "", "", {"spo_UploadOrder"}, "5", "done"},
      {"DEBDSP", "32", {{"sysd_Process", false, "5"}}, "", "", {"sysd_Process"}, "5", "done"},
      {"DEBDSR", "33", {{"sysdr_Process", false, "5"}}, "", "", {"sysdr_Process"}, "5", "done"},
  };
  for (const auto& c : cases) {
    // The case's index is the distance of its address from the first element, so a failure names
    // the case.
    SCOPED_TRACE(c.txTp + " " + std::to_string(&c - &cases[0]));
    ServerFixture f;
    Recorder r;
    for (const auto& [name, result, status] : c.procs) r.Add(f, name, result, status);
    // This replaces any sagrv_AuthGRV the Recorder registered. It checks the GRV number, type and
    // account from the trigger, and it refuses unless the case asked for true.
    f.procs.Register("sagrv_AuthGRV", [&](qshell::SvrContext& ctx) {
      r.calls.push_back("sagrv_AuthGRV");
      EXPECT_EQ(ctx.AuthGRVInput.GRVNo, 77);
      EXPECT_EQ(ctx.AuthGRVInput.TxTp, c.txTp);
      EXPECT_EQ(ctx.AuthGRVInput.Account, "SUP1");
      ctx.CurTrig.Status = "9";
      ctx.CurTrig.ReturnMsg = "done";
      // A refusal ends the trigger in the stage, as the authorisation does.
      return (r.results.count("sagrv_AuthGRV") && r.results["sagrv_AuthGRV"]) ||
             qshell::sg_TriggerFailed(ctx, "auth refused");
    });
    // Cases that do not list sagrv_AuthGRV run with that processor absent.
    if (!r.results.count("sagrv_AuthGRV")) f.procs.Unregister("sagrv_AuthGRV");
    if (r.results.count("sap_AutoPost"))
      f.procs.Register("sap_AutoPost", [&](qshell::SvrContext& ctx) {
        r.calls.push_back("sap_AutoPost");
        ctx.CurTrig.Status = "9";
        ctx.CurTrig.ReturnMsg = "done";
        // A failed posting ends the trigger in the stage, as the posting does.
        return r.results["sap_AutoPost"] || qshell::sg_TriggerFailed(ctx, "Failed To Post", ctx.CurTrig.ReturnMsg);
      });
    // An empty grvLog leaves sap_GetGRVAutoGLog unregistered.
    if (!c.grvLog.empty())
      f.procs.RegisterText("sap_GetGRVAutoGLog", [&](qshell::SvrContext& ctx) {
        EXPECT_EQ(ctx.AutoPostInput.GRVNo, 77);
        return c.grvLog;
      });
    // Checks that STKADJ passes its type and numeric DocNo 42 through AdjInput.
    f.procs.Register("sadj_Adjustments", [&](qshell::SvrContext& ctx) {
      r.calls.push_back("sadj_Adjustments");
      EXPECT_EQ(ctx.AdjInput.TxTp, "STKADJ");
      EXPECT_EQ(ctx.AdjInput.DocNo, 42);
      ctx.CurTrig.Status = "9";
      ctx.CurTrig.ReturnMsg = "done";
      return true;
    });
    // Column 89 of the company parameters is set per case, because GRV posting reads it.
    f.ctx.ParamTables.par_CO[89] = c.par89;
    const auto id = f.AddTrigger(c.txTp, {{"DocNo", c.docNo}, {"Account", "SUP1"}});
    f.RunCycle();
    EXPECT_EQ(r.calls, c.calls);
    EXPECT_EQ(f.Status(id), c.status);
    EXPECT_EQ(f.Message(id), c.message);
    // For PURORD, DEBDSP and DEBDSR, a failing upload also logs the document number and the
    // processor's message, separated by a carriage return.
    if (c.txTp == "PURORD") { EXPECT_TRUE(f.ui.Logged("Error Uploading Order : 31\rdone")); }
    if (c.txTp == "DEBDSP") { EXPECT_TRUE(f.ui.Logged("Error Uploading Dispatch Note : 32\rdone")); }
    if (c.txTp == "DEBDSR") { EXPECT_TRUE(f.ui.Logged("Error Uploading Dispatch Note : 33\rdone")); }
  }
}

TEST(Dispatch, InputsAndArgumentsAndMissingSecondStage) {
  ServerFixture f;
  std::vector<std::string> args;
  // This processor takes an argument list: DocNo, Branch and TxTp, in that order.
  f.procs.Register("stkvpn_Process", [&](qshell::SvrContext&, const std::vector<std::string>& a) {
    args = a;
    return true;
  });
  std::string balDate;
  // STKBDT passes the trigger's StockCode to its processor as BalByDTODate.
  f.procs.Register("subald_Process", [&](qshell::SvrContext& ctx) {
    balDate = ctx.BalByDTODate;
    return true;
  });
  f.procs.Register("sud_UploadDoc", [](qshell::SvrContext& ctx) {
    ctx.CurTrig.Status = "9";
    ctx.CurTrig.ReturnMsg = "Transaction Successfull";
    return true;
  });
  // DEBPMT's upload succeeds, but with no second-stage processor registered, the trigger ends at
  // Status 5 with the missing name in its message.
  f.procs.Unregister("spm_Process");
  f.AddTrigger("STKVPN", {{"DocNo", "88"}, {"Branch", "001"}});
  f.AddTrigger("STKBDT", {{"StockCode", "2024/03/01"}});
  const auto pmt = f.AddTrigger("DEBPMT", {{"DocNo", "9"}});
  const auto bad = f.AddTrigger("STKADJ", {{"DocNo", "12A"}});
  // Registration only has to come before RunCycle, not before the triggers are added.
  f.procs.Register("sud_UploadStkDoc", [](qshell::SvrContext&) { return true; });
  f.RunCycle();
  EXPECT_EQ(args, (std::vector<std::string>{"88", "001", "STKVPN"}));
  EXPECT_EQ(balDate, "2024/03/01");
  EXPECT_EQ(f.Status(pmt), "5");
  EXPECT_NE(f.Message(pmt).find("spm_Process"), std::string::npos);
  // "12A" cannot be read as a number, so the STKADJ trigger fails alone with the text in its
  // message.
  EXPECT_EQ(f.Status(bad), "5");  // a DocNo that is not a number ends that trigger only
  EXPECT_NE(f.Message(bad).find("12A"), std::string::npos);
}

TEST(Dispatch, ThrowingProcessorEndsItsTriggerAndTheNextRuns) {
  ServerFixture f;
  int calls = 0;
  // Only the first call throws, so the second trigger is processed normally.
  f.procs.Register("sud_ProcessSales", [&](qshell::SvrContext& ctx) -> bool {
    if (++calls == 1) throw qdb::FieldNotFound("Field 'Nope' not found");
    ctx.CurTrig.Status = "9";
    ctx.CurTrig.ReturnMsg = "ok";
    return true;
  });
  const auto a = f.AddTrigger("POSCSH");
  const auto b = f.AddTrigger("POSCSH");
  f.RunCycle();
  // The exception ends its own trigger at Status 5, and the exception text goes into the message.
  EXPECT_EQ(f.Status(a), "5");
  EXPECT_NE(f.Message(a).find("Field 'Nope' not found"), std::string::npos);
  EXPECT_EQ(f.Status(b), "9");
}

TEST(Dispatch, ConnectionErrorInAProcessorLeavesTheTriggerPending) {
  ServerFixture f;
  f.procs.Register("sud_ProcessSales", [](qshell::SvrContext&) -> bool {
    // A connection error is handled apart from other exceptions: it stops the branch's pass
    // instead of failing the trigger.
    throw qdb::DbConnectionError("database is locked");
  });
  const auto a = f.AddTrigger("POSCSH");
  const auto b = f.AddTrigger("CMNMAC");
  f.RunCycle();
  EXPECT_EQ(f.Status(a), "0");
  // CMNMAC would otherwise be set to Status 9, so Status 0 shows that the pass stopped.
  EXPECT_EQ(f.Status(b), "0");  // the branch waits for the next tick
  EXPECT_TRUE(f.ui.Logged("database is locked"));
}

TEST(Dispatch, ReBroadcastToEveryOtherTradingBranch) {
  ServerFixture f;
  f.procs.Register("sud_UploadPosCheque", [](qshell::SvrContext& ctx) {
    // Writes a copy of the trigger for the other branches, then runs the queued statements. A
    // failure at either step returns false.
    if (!qpost::swst_WriteTrigger(ctx, ctx.CurTrig.TxTp, "Y", ctx.CurTrig.Branch)) return false;
    if (!qshell::sg_ExecSQL(ctx)) return false;
    ctx.CurTrig.Status = "9";
    ctx.CurTrig.ReturnMsg = "Transaction Successfull";
    return true;
  });
  // Branch 004 is not trading and branch 002 belongs to company 02, so neither gets a copy. The
  // expected copies go to 002 and 003 of company 01.
  f.Hq("INSERT INTO SysBranch (CO, Branch, TradingBranch, BranchCategory) VALUES ('01','004','N','B'),"
       "('02','002','Y','B')");
  const auto id = f.AddTrigger("POSCQA", {{"DocNo", "77"}, {"CreateUser", ""}, {"Text1", "O'Brien"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqCount("SvrTrig"), 2);
  // The blank CreateUser is replaced, and the apostrophe in Text1 is doubled in the generated SQL.
  EXPECT_EQ(f.HqCount("SvrTrig", "CO = '01' AND Branch IN ('002','003') AND Status = '0' AND TxTp = 'POSCQA' "
                                 "AND DocNo = '77' AND CreateUser = 'raVADaDor' AND Text1 = 'O''Brien'"),
            2);
}

TEST(Dispatch, BranchLoopSkipsStoppedMissingAndUnsharedBranches) {
  ServerFixture f;
  // The first row is stopped and skipped. The second names a database that cannot be opened. The
  // third is the working branch, so the trigger is still processed.
  f.Hq("DELETE FROM SVRControl;"
       "INSERT INTO SVRControl (CO, Branch, Status, DBServer, DBName) VALUES "
       "('01','001','S','srv1','stopped.db'),('01','001','A','srv2','missing.db'),('01','001','A','srv3','branch001.db')");
  const auto id = f.AddTrigger("ZZZZZZ");
  f.RunCycle();
  EXPECT_TRUE(f.ui.Logged("Branch STOPPED....: [srv1] - stopped.db"));
  EXPECT_TRUE(f.ui.Logged("Error Connecting To Branch Database : missing.db"));
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.ctx.LastBranchDate, "2024/03/07");

  // With no shared branches the pass is abandoned and the new trigger stays at Status 0.
  f.Hq("DELETE FROM SysBrShare");
  const auto id2 = f.AddTrigger("ZZZZZZ");
  f.RunCycle();
  EXPECT_TRUE(f.ui.Logged("[SysControl - sc_GetSharedBranches] - 01/001 : NO SHARED BRANCHES FOUND"));
  EXPECT_EQ(f.Status(id2), "0");

  // An empty SVRControl logs that no branch database settings exist for the company and branch.
  f.Hq("DELETE FROM SVRControl");
  f.RunCycle();
  EXPECT_TRUE(f.ui.Logged("No BRANCH Database Settings FOUND on SVRControl: CO=01  - Branch=001"));
}

TEST(Dispatch, MissingSystemUserShowsItsDialog) {
  ServerFixture f;
  // With no system user the cycle shows one error dialog and does not process the trigger.
  f.Hq("DELETE FROM SYSUser");
  const auto id = f.AddTrigger("ZZZZZZ");
  f.RunCycle();
  ASSERT_EQ(f.ui.errors.size(), 1u);
  EXPECT_EQ(f.ui.errors[0].errorNo, "QHO000-013");
  EXPECT_EQ(f.ui.errors[0].message, "No Default Cash Account Listed for SYSTEM User");
  EXPECT_EQ(f.Status(id), "0");
}

TEST(Dispatch, OneHqDatePerTriggerFromItsFirstStampToItsWriteBack) {
  ServerFixture f;
  std::vector<std::string> seen;
  // Records the date before and after the clock moves, the stamp values, and sg_Date with argument
  // 1.
  f.procs.Register("sud_ProcessSales", [&](qshell::SvrContext& ctx) {
    seen.push_back(qshell::sg_Date(ctx));
    // midnight passes while the trigger is in hand
    qplat::Clock::Instance().SetFixed(ctx.CurTrig.DocNo == "1" ? "2024/03/08" : "2024/03/09", "00:00:01");
    seen.push_back(qshell::sg_Date(ctx));
    seen.push_back(qshell::sg_StampValues(ctx));
    seen.push_back(qshell::sg_Date(ctx, 1));
    ctx.CurTrig.Status = "9";
    return true;
  });
  const auto first = f.AddTrigger("POSCSH", {{"DocNo", "1"}});
  f.RunCycle();
  const auto second = f.AddTrigger("POSCSH", {{"DocNo", "2"}});
  f.RunCycle();
  ASSERT_EQ(seen.size(), 8u);
  // The date stays as 2024/03/07 for the whole trigger. The stamp keeps that date but takes the
  // new time, and sg_Date(ctx, 1) reads the moved clock.
  EXPECT_EQ(seen[0], "2024/03/07");
  EXPECT_EQ(seen[1], "2024/03/07");
  EXPECT_EQ(seen[2], "'2024/03/07','00:00:01','HQSVR','1A2B3C4D')");
  EXPECT_EQ(seen[3], "2024/03/08");
  // The write-back uses the same pinned date.
  EXPECT_EQ(f.Trigger(first).ProcessDate, "2024/03/07");
  // the next trigger asks the server afresh
  EXPECT_EQ(seen[4], "2024/03/08");
  EXPECT_EQ(seen[5], "2024/03/08");
  EXPECT_EQ(f.Trigger(second).ProcessDate, "2024/03/08");
  // and outside a trigger every call asks
  EXPECT_EQ(qshell::sg_Date(f.ctx), "2024/03/09");
}
