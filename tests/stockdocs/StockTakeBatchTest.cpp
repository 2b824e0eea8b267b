// The stock-take batch and the cost-price revaluation, end to end: the branch's
// rows copied to HQ, the general-ledger lines, the balance refresh, refusals.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <tuple>

#include "support/CrashAtCommit.h"
#include "support/ServerFixture.h"

namespace {

using qtest::Rows;
using qtest::ServerFixture;

// Opens the HQ database file directly, outside the fixture, to add SQLite triggers that make a
// chosen insert abort. The handle is closed before the exec result is asserted, and err carries
// SQLite's message when the statement fails.
void RawExec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << (err ? err : "");
}

// Ledger set-up of company 01: open periods, the stock accounts and the trace series.
void SeedLedger(ServerFixture& f) {
  // The links make STKADC credit and STKADD debit stock account 1500, with amount type 'C'. The
  // contra side comes from parameter 34 for batches and GLG 15 for revaluations. The trace series
  // starts at 70, so the first trace taken is 71.
  f.Hq("UPDATE SysAP SET APActive = 'Y', APOpen = 'Y';"
       "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1500,'Stock'),('01',5200,'Stock losses'),"
       "('01',5300,'Revaluation');"
       "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
       "('01','STKADC',1500,'C','C'),('01','STKADD',1500,'D','C');"
       "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',70)");
}

// The value is written as given, spaces included. This lets tests show that " 5200 " is accepted,
// " 0 " counts as no account and "12a" is refused.
void SetParam34(ServerFixture& f, const std::string& value) {
  f.Hq("INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES "
       "('01','','GLG','',34,'" + value + "')");
}

// Batch 7 of 2024/03/06 at branch 001: two counted items, one count line, two
// stock transactions (and one of another day that is not the batch's).
void SeedBatch(ServerFixture& f, const std::string& adjust, bool counts = true, bool summary = true) {
  // The header's AdjustValue is the batch value that drives the ledger. The two summary rows each
  // carry -62.75, together -125.5.
  f.BranchInsert("STKSTakeHead", {{"CO", "01"}, {"Branch", "001"}, {"BatchNo", "7"}, {"BatchDate", "2024/03/06"},
                                  {"Details", "March count"}, {"WH", "MAIN"}, {"AP", "100"}, {"ItemCount", "2"},
                                  {"AdjustValue", adjust}, {"DTOUser", "ANNA"}});
  // Turning summary off produces the "no summary" refusal.
  if (summary)
    for (const auto& code : {"NAIL", "HAMMER"})
      f.BranchInsert("STKSTakeSummary", {{"CO", "01"}, {"Branch", "001"}, {"BatchNo", "7"}, {"StockCode", code},
                                         {"TotalCount", "4.5"}, {"AdjustQty", "-1"}, {"VarTotalExcl", "-62.75"}});
  // One count line, for NAIL only. counts=false checks that a batch without counts is still
  // copied.
  if (counts)
    f.BranchInsert("STKSTakeCounts", {{"CO", "01"}, {"Branch", "001"}, {"BatchNo", "7"}, {"StockCode", "NAIL"},
                                      {"CountQty", "4.5"}, {"LineNo", "1"}, {"CounterID", "3"}});
  // The third movement is dated 2024/03/05, a day before the batch, and is not expected at HQ;
  // only rows on the batch date belong to it.
  for (const auto& [code, tp, date] : {std::tuple<std::string, std::string, std::string>{"NAIL", "STKADC", "2024/03/06"},
                                       {"HAMMER", "STKADU", "2024/03/06"},
                                       {"NAIL", "STKADC", "2024/03/05"}})
    f.BranchInsert("STKTxan", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", code}, {"TxTp", tp}, {"DocNo", "7"},
                               {"TranDate", date}, {"Qty", "1"}, {"Amount", "62.75"}, {"DrCr", "C"}, {"WH", "MAIN"}});
  // The branch's balance after the count, stamped on the stock-take date.
  f.BranchInsert("STKBalance", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "NAIL"}, {"WH", "MAIN"},
                                {"Onhand", "4.5"}, {"DTODate", "2024/03/06"}});
  // HQ's items: NAIL under two link codes, HAMMER under one, and another branch's NAIL.
  for (const auto& [branch, code, link] : {std::tuple<std::string, std::string, std::string>{"001", "NAIL", ""},
                                           {"001", "NAIL", "BOX"}, {"001", "HAMMER", ""}, {"002", "NAIL", ""}})
    f.HqInsert("STKMaster", {{"CO", "01"}, {"Branch", branch}, {"StockCode", code}, {"LinkCode", link}});
}

TEST(StockTakeBatch, CopiesTheBatchStampsTheItemsPostsAndRefreshesBalances) {
  ServerFixture f;
  SeedLedger(f);
  // The spaces around the account are accepted, and the contra line lands on 5200.
  SetParam34(f, " 5200 ");
  f.ctx.ParamTables.par_CO[20] = "Y";
  SeedBatch(f, "-125.5");
  const auto id = f.AddTrigger("STKSTB", {{"DocNo", "7"}, {"StockCode", "2024/03/06"}});
  f.RunCycle();

  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  // quote() returns SQL literals, so text would show in quotes. These values therefore prove the
  // amounts were stored as numbers.
  EXPECT_EQ(f.HqRows("SELECT BatchNo, Details, WH, quote(AdjustValue), DTOUser FROM STKSTakeHead"),
            (Rows{{"7", "March count", "MAIN", "-125.5", "ANNA"}}));
  EXPECT_EQ(f.HqRows("SELECT StockCode, quote(TotalCount), quote(VarTotalExcl) FROM STKSTakeSummary ORDER BY StockCode"),
            (Rows{{"HAMMER", "4.5", "-62.75"}, {"NAIL", "4.5", "-62.75"}}));
  EXPECT_EQ(f.HqRows("SELECT StockCode, quote(CountQty), CounterID FROM STKSTakeCounts"), (Rows{{"NAIL", "4.5", "3"}}));
  // Only the two movements dated 2024/03/06 are copied.
  EXPECT_EQ(f.HqRows("SELECT StockCode, TxTp, TranDate FROM STKTxan ORDER BY StockCode"),
            (Rows{{"HAMMER", "STKADU", "2024/03/06"}, {"NAIL", "STKADC", "2024/03/06"}}));
  // Every branch-001 row of a counted item is stamped, whatever its link code, NAIL's BOX row
  // included. Branch 002's NAIL stays blank.
  EXPECT_EQ(f.HqRows("SELECT Branch, StockCode, LinkCode, LastCountedDate, StockTakeDate FROM STKMaster "
                     "ORDER BY Branch, StockCode, LinkCode"),
            (Rows{{"001", "HAMMER", "", "2024/03/06", "2024/03/06"},
                  {"001", "NAIL", "", "2024/03/06", "2024/03/06"},
                  {"001", "NAIL", "BOX", "2024/03/06", "2024/03/06"},
                  {"002", "NAIL", "", "", ""}}));
  // A value of -125.5 is a loss. Stock 1500 is credited 125.5 under STKADC and the contra 5200 is
  // debited, with the batch and warehouse in Details and Ref2.
  EXPECT_EQ(f.HqRows("SELECT GLAccNo, TxTp, quote(Debit), quote(Credit), DrCr, DocNo, Details, Ref2, TranDate "
                     "FROM GLGAccTxans ORDER BY GLAccNo"),
            (Rows{{"1500", "STKADC", "0.0", "125.5", "C", "7", "StockTake Batch : 7 W/house : MAIN",
                   "StockTake Warehouse : MAIN", "2024/03/06"},
                  {"5200", "STKADC", "125.5", "0.0", "D", "7", "StockTake Batch : 7 W/house : MAIN",
                   "StockTake Warehouse : MAIN", "2024/03/06"}}));
  // Both lines share a single trace number.
  EXPECT_EQ(f.HqScalar("SELECT COUNT(DISTINCT GLTrace) FROM GLGAccTxans WHERE GLTrace > 0"), "1");
  // HQ's balance is refreshed from the branch's post-count row: NAIL at 4.5 in MAIN.
  EXPECT_EQ(f.HqRows("SELECT StockCode, WH, quote(Onhand) FROM STKBalance"), (Rows{{"NAIL", "MAIN", "4.5"}}));

  qtest::ExpectRedeliveryChangesNothing(f, id);
  // Redelivery writes nothing new, and the message reports that the balances were refreshed again.
  EXPECT_EQ(f.Message(id), "Stock Take Batch 7 already processed: balances refreshed");
}

// Only "Y" posts: lowercase "y", "N" and a zero value all copy the batch and write no ledger.
TEST(StockTakeBatch, PostingOffOrNothingToPostCopiesWithoutLedger) {
  struct Case {
    std::string param20, adjust;
  };
  for (const auto& c : {Case{"y", "-125.5"}, Case{"N", "40"}, Case{"Y", "0"}}) {
    SCOPED_TRACE(c.param20 + " " + c.adjust);
    ServerFixture f;
    SeedLedger(f);
    // Parameter 34 exists only in the "Y" case. The other cases therefore also show that no
    // account is needed when nothing is posted.
    if (c.param20 == "Y") SetParam34(f, "5200");
    f.ctx.ParamTables.par_CO[20] = c.param20;
    SeedBatch(f, c.adjust, /*counts=*/false);
    const auto id = f.AddTrigger("STKSTB", {{"DocNo", "7"}, {"StockCode", "2024/03/06"}});
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9");
    EXPECT_EQ(f.HqCount("STKSTakeHead"), 1);
    EXPECT_EQ(f.HqCount("STKSTakeCounts"), 0);
    EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);
    // No trace number is taken; the series stays at 70.
    EXPECT_EQ(f.HqScalar("SELECT Number FROM SysNumbers WHERE TxTp = 'GLGTRC'"), "70");
  }
}

// +40.25 is a gain: STKADD debits stock 1500 and the contra 5200 is credited.
TEST(StockTakeBatch, GainPostsAnAdditionWithACreditContra) {
  ServerFixture f;
  SeedLedger(f);
  SetParam34(f, "5200");
  f.ctx.ParamTables.par_CO[20] = "Y";
  SeedBatch(f, "40.25");
  const auto id = f.AddTrigger("STKSTB", {{"DocNo", "7"}, {"StockCode", "2024/03/06"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqRows("SELECT GLAccNo, TxTp, DrCr, quote(Amount) FROM GLGAccTxans ORDER BY GLAccNo"),
            (Rows{{"1500", "STKADD", "D", "40.25"}, {"5200", "STKADD", "C", "40.25"}}));
}

TEST(StockTakeBatch, RefusalsWriteNothing) {
  struct Case {
    std::string name, param34;
    bool summary = true;
    std::string date, message;
  };
  // Blank and " 0 " both count as no account, while "12a" is quoted back. Parameter 34, the
  // summary and the movements on the trigger's date are each checked, and every refusal comes
  // before anything reaches HQ.
  for (const auto& c :
       {Case{"blank 34", "", true, "2024/03/06", "NO Stock Adjustment GL Account Defined : GL.Param [34]"},
        Case{"zero 34", " 0 ", true, "2024/03/06", "NO Stock Adjustment GL Account Defined : GL.Param [34]"},
        Case{"34 not a number", "12a", true, "2024/03/06",
             "Stock Adjustment GL Account is not a whole number : GL.Param [34] '12a'"},
        Case{"no summary", "5200", false, "2024/03/06", "Stock Take Batch Summary Lines NOT FOUND : '7'"},
        Case{"no transactions on the date", "5200", true, "2024/03/07",
             "Stock Take Batch : Stock Transactions for Lines NOT FOUND : '7'"}}) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    SeedLedger(f);
    // An empty param34 writes no parameter row at all.
    if (!c.param34.empty()) SetParam34(f, c.param34);
    f.ctx.ParamTables.par_CO[20] = "Y";
    SeedBatch(f, "-125.5", true, c.summary);
    // The trigger's StockCode carries the batch date. 2024/03/07 matches none of the seeded
    // movements.
    const auto id = f.AddTrigger("STKSTB", {{"DocNo", "7"}, {"StockCode", c.date}});
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id), c.message);
    // Header, movements, ledger and balance counts must all be zero.
    EXPECT_EQ(f.HqCount("STKSTakeHead") + f.HqCount("STKTxan") + f.HqCount("GLGAccTxans") + f.HqCount("STKBalance"), 0);
    EXPECT_EQ(f.HqCount("STKMaster", "LastCountedDate <> ''"), 0);
  }
}

TEST(StockTakeBatch, MissingHeaderIsRefused) {
  ServerFixture f;
  // With the ledger off, the refusal cannot come from the ledger checks.
  f.ctx.ParamTables.par_CO[20] = "N";
  const auto id = f.AddTrigger("STKSTB", {{"DocNo", "8"}, {"StockCode", "2024/03/06"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "Stock Take Batch Header NOT FOUND : '8'");
}

TEST(StockTakeBatch, AFailedBalanceRefreshFails) {
  ServerFixture f;
  f.ctx.ParamTables.par_CO[20] = "N";
  SeedBatch(f, "0");
  // The trigger aborts every insert into HQ's STKBalance, so the balance refresh fails.
  RawExec(f.hqPath, "CREATE TRIGGER RefuseBalance BEFORE INSERT ON STKBalance "
                    "BEGIN SELECT RAISE(ABORT, 'balance refused'); END;");
  const auto id = f.AddTrigger("STKSTB", {{"DocNo", "7"}, {"StockCode", "2024/03/06"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  // SQLite's error text is passed through in the message.
  EXPECT_NE(f.Message(id).find("balance refused"), std::string::npos) << f.Message(id);
  // The batch copy stays at HQ because it is committed before the refresh runs.
  EXPECT_EQ(f.HqCount("STKSTakeHead"), 1);
}

// Revaluation 31 of item NAIL at branch 001.
void SeedRevaluation(ServerFixture& f, const std::string& drCr) {
  // The movement holds amount 250 on side drCr. GLG parameters 14 and 15 give the two ledger
  // accounts; 15 is padded with spaces to show padding is accepted.
  f.BranchInsert("STKTxan", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", "NAIL"}, {"TxTp", "STKCPV"},
                             {"DocNo", "31"}, {"TranDate", "2024/03/07"}, {"Amount", "250"}, {"DrCr", drCr},
                             {"WH", "MAIN"}, {"LastCostExcl", "12.5"}});
  f.ctx.ParamTables.par_GLG[14] = "1500";
  f.ctx.ParamTables.par_GLG[15] = " 5300 ";
}

TEST(CostRevaluation, CopiesTheTransactionAndPostsTwoLegsUnderOneTrace) {
  // Side "D" posts a debit to 1500 and a credit to 5300; "C" swaps both.
  for (const auto& [drCr, first, second] : {std::tuple<std::string, std::string, std::string>{"D", "D", "C"},
                                            {"C", "C", "D"}}) {
    SCOPED_TRACE(drCr);
    ServerFixture f;
    SeedLedger(f);
    SeedRevaluation(f, drCr);
    const auto id = f.AddTrigger("STKCPV", {{"StockCode", "NAIL"}, {"DocNo", "31"}});
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9");
    // A successful revaluation still reports this forced-status message; status 9 marks the
    // success.
    EXPECT_EQ(f.Message(id), "TxTp NOT Catered for in Service - Forced Status 9");
    EXPECT_EQ(f.HqRows("SELECT StockCode, TxTp, DocNo, quote(Amount), DrCr, quote(LastCostExcl) FROM STKTxan"),
              (Rows{{"NAIL", "STKCPV", "31", "250.0", drCr, "12.5"}}));
    // d and c are account 1500's debit and credit, swapped for 5300. For "D", 1500 debits 250.0
    // and 5300 credits 250.0.
    const std::string d = first == "D" ? "250.0" : "0.0", c = first == "D" ? "0.0" : "250.0";
    // Both legs share trace 71, the first after the seeded 70.
    EXPECT_EQ(f.HqRows("SELECT GLAccNo, GLTrace, quote(Debit), quote(Credit), quote(Amount), DrCr, Details, AP, "
                       "TranDate, SourceBranch, DocNo, DocTxTp, Reversal FROM GLGAccTxans ORDER BY RecID"),
              (Rows{{"1500", "71", d, c, "250.0", first, "Cost Revaluation: NAIL", "100", "2024/03/07", "001", "31",
                     "STKCPV", "N"},
                    {"5300", "71", c, d, "250.0", second, "Cost Revaluation: NAIL", "100", "2024/03/07", "001", "31",
                     "STKCPV", "N"}}));
    qtest::ExpectRedeliveryChangesNothing(f, id);
    // The second delivery finds the revaluation already done and writes nothing.
    EXPECT_EQ(f.Message(id), "CPV Transaction already processed: [STKCPV] - 31");
  }
}

TEST(CostRevaluation, RefusalsLeaveHqUntouched) {
  struct Case {
    std::string name, docNo, param14, message;
  };
  // Document 32 has no branch movement. "15x" in parameter 14 refuses the posting, and the copy
  // with it.
  for (const auto& c : {Case{"missing at the branch", "32", "1500", "NO Stock Transaction FOUND for DocNo: [STKCPV] - 32"},
                        Case{"parameter 14 not a number", "31", "15x",
                             "Error Writing CPV Post GL Record: [STKCPV] - 31 - GL.Param [14] is not a whole number : "
                             "'15x'"}}) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    SeedLedger(f);
    SeedRevaluation(f, "D");
    f.ctx.ParamTables.par_GLG[14] = c.param14;
    const auto id = f.AddTrigger("STKCPV", {{"StockCode", "NAIL"}, {"DocNo", c.docNo}});
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id), c.message);
    EXPECT_EQ(f.HqCount("STKTxan") + f.HqCount("GLGAccTxans"), 0);
  }
}

// A posted claim numbered like the revaluation copies the branch's "STKCPV"
// movements of that number, the revaluation's among them, before the
// revaluation's own trigger runs: the revaluation is still posted, and its
// movement is not copied a second time.
TEST(CostRevaluation, ItsMovementCopiedByAPostedClaimOfTheNumberIsStillPosted) {
  ServerFixture f;
  SeedLedger(f);
  SeedRevaluation(f, "D");
  // HQ already holds the movement, as a posted claim of number 31 would leave it.
  f.Hq("INSERT INTO STKTxan (CO, Branch, StockCode, TxTp, DocNo, TranDate, Amount, DrCr, WH, LastCostExcl) VALUES "
       "('01','001','NAIL','STKCPV','31','2024/03/07',250,'D','MAIN',12.5)");
  const auto id = f.AddTrigger("STKCPV", {{"StockCode", "NAIL"}, {"DocNo", "31"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "TxTp NOT Catered for in Service - Forced Status 9");
  // Still a single row, so the movement is not copied a second time, while the ledger is still
  // posted below.
  EXPECT_EQ(f.HqCount("STKTxan"), 1);
  EXPECT_EQ(f.HqRows("SELECT GLAccNo, DrCr, quote(Amount), Details FROM GLGAccTxans ORDER BY RecID"),
            (Rows{{"1500", "D", "250.0", "Cost Revaluation: NAIL"}, {"5300", "C", "250.0", "Cost Revaluation: NAIL"}}));
  qtest::ExpectRedeliveryChangesNothing(f, id);
  EXPECT_EQ(f.Message(id), "CPV Transaction already processed: [STKCPV] - 31");
}

TEST(CostRevaluation, AFailedLegLeavesNoCopyButUsesTheTrace) {
  ServerFixture f;
  SeedLedger(f);
  SeedRevaluation(f, "D");
  // Aborts only the contra leg on 5300.
  RawExec(f.hqPath, "CREATE TRIGGER RefuseLeg BEFORE INSERT ON GLGAccTxans WHEN NEW.GLAccNo = 5300 "
                    "BEGIN SELECT RAISE(ABORT, 'leg refused'); END;");
  const auto id = f.AddTrigger("STKCPV", {{"StockCode", "NAIL"}, {"DocNo", "31"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_NE(f.Message(id).find("leg refused"), std::string::npos) << f.Message(id);
  // The copy and the 1500 leg are rolled back along with it.
  EXPECT_EQ(f.HqCount("STKTxan") + f.HqCount("GLGAccTxans"), 0);
  // The trace number was committed before the posting and stays used: the series is at 71.
  EXPECT_EQ(f.HqScalar("SELECT Number FROM SysNumbers WHERE TxTp = 'GLGTRC'"), "71");
}

// The server killed after any commit of the batch (the ledger's trace
// number, the batch with its posting, the balance refresh): the next delivery
// leaves HQ as one clean run does, the balances refreshed.
TEST(StockTakeBatch, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  // Each setting is crashed through separately, posted to the ledger and not.
  for (const std::string param20 : {"Y", "N"}) {
    SCOPED_TRACE(param20 == "Y" ? "posted to the ledger" : "no ledger");
    qtest::ExpectCompleteAfterACrashAtEveryCommit([&](ServerFixture& f) {
      SeedLedger(f);
      SetParam34(f, "5200");
      f.ctx.ParamTables.par_CO[20] = param20;
      SeedBatch(f, "-125.5");
      return qtest::CrashRun::OwnBranch(f, f.AddTrigger("STKSTB", {{"DocNo", "7"}, {"StockCode", "2024/03/06"}}));
    });
  }
}

// The same for a revaluation (its trace number, then the copy and both legs),
// its movement at HQ already or not.
TEST(CostRevaluation, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  // Crashed through with the movement absent at HQ, and with it already copied, where no copy is
  // made.
  for (const bool copiedByAClaim : {false, true}) {
    SCOPED_TRACE(copiedByAClaim ? "movement copied by a claim" : "movement not at HQ");
    qtest::ExpectCompleteAfterACrashAtEveryCommit([&](ServerFixture& f) {
      SeedLedger(f);
      SeedRevaluation(f, "C");
      if (copiedByAClaim)
        f.Hq("INSERT INTO STKTxan (CO, Branch, StockCode, TxTp, DocNo, TranDate, Amount, DrCr, WH, LastCostExcl) "
             "VALUES ('01','001','NAIL','STKCPV','31','2024/03/07',250,'C','MAIN',12.5)");
      return qtest::CrashRun::OwnBranch(f, f.AddTrigger("STKCPV", {{"StockCode", "NAIL"}, {"DocNo", "31"}}));
    });
  }
}

}  // namespace
