// Cash-office day upload end to end: the day's rows at the branch, one "POSCOF"
// trigger, one server cycle, then HQ's copies and the posted journals.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/CrashAtCommit.h"
#include "support/ServerFixture.h"

using qtest::ServerFixture;

namespace {

// The day that every seeded row carries and that each trigger names in StockCode.
constexpr const char* kDay = "2024/03/06";

// Runs SQL on the database file directly, outside the fixture; used to add and drop SQLite
// triggers at HQ. The connection is closed before the result is asserted, so a failure still
// releases it.
void RawExec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << (err ? err : "");
}

// The ten tables the upload copies. Each is upserted by key except POSTillPickUps, whose rows are
// replaced.
const std::vector<std::string> kTables = {"POSCOFControlHist", "POSCOFConsolidateHist", "POSCOFPayOuts",
                                          "POSCOFDeposits",    "POSCOFPickUps",         "POSCOFTillHist",
                                          "POSTillHistory",    "POSTillPickUps",        "POSCOFTillCCYTxans",
                                          "POSTillCCYTxans"};

// A day of the cash office at branch 001: a row in each table of the day, two
// till pick-ups, and two sales journals (the cash office's and the cash
// sales'), with the ledger links and accounts they post to.
void SeedDay(ServerFixture& f) {
  // The payee "J O'Brien" is written with a doubled quote so that quoting is exercised on the way
  // to HQ. Two journals are seeded: POSCOG with Cash 1000 and POSCSH with 115/100/15/60.
  f.Branch(
      "INSERT INTO POSCOFControlHist (CO, Branch, TranDate, OpenFloat, Cash, Payouts, DTODate, DTOTime, DTOUser, "
      "DTOMacID) VALUES ('01','001','2024/03/06',500,1000,150,'2024/03/06','18:00:00','COF','BR-MAC');"
      "INSERT INTO POSCOFConsolidateHist (CO, Branch, TranDate, Cash, FloatVariance, DTOUser) VALUES "
      "('01','001','2024/03/06',1000,-5,'COF');"
      "INSERT INTO POSCOFPayOuts (CO, Branch, COFTillNo, DocNo, TxTp, PayoutCode, PayDate, PayTime, Payee, Details, "
      "Amount, GLAcNo, SAPGLAcNo, DTOUser) VALUES ('01','001','C1','P1','POSCOP','REF','2024/03/06','11:00:00',"
      "'J O''Brien','Refund',150,'DEBREF','D100','COF');"
      "INSERT INTO POSCOFDeposits (CO, Branch, COFTillNo, DepositDate, DepositTime, DepositSlipNo, Cash, CBTxRef, "
      "DTOUser) VALUES ('01','001','C1','2024/03/06','16:00:00','DS1',800,12,'COF');"
      "INSERT INTO POSCOFPickUps (CO, Branch, COFTillNo, PickUpDate, PickUpTime, Cash, CashUpNo, DTOUser) VALUES "
      "('01','001','C1','2024/03/06','12:00:00',300,3,'COF');"
      "INSERT INTO POSCOFTillHist (CO, Branch, COFTillNo, TranDate, Name, Cash, CashUpNo, DTOUser) VALUES "
      "('01','001','C1','2024/03/06','Office',1000,3,'COF');"
      "INSERT INTO POSTillHistory (CO, Branch, TillNo, CashUpDate, CashUpNo, Name, Cash, CashCount, VoidCount, "
      "DTOUser) VALUES ('01','001','T1','2024/03/06',3,'Till 1',700,12,2,'COF');"
      "INSERT INTO POSTillPickUps (CO, Branch, TillNo, CashUpNo, PickUpDate, PickUpTime, Cash, DTOUser) VALUES "
      "('01','001','T1',3,'2024/03/06','10:00:00',200,'COF'),('01','001','T1',3,'2024/03/06','14:00:00',100,'COF');"
      "INSERT INTO POSCOFTillCCYTxans (CO, Branch, COFTillNo, TxTp, TxNo, TranDate, TranTime, CCYCode, CCYRate, "
      "CCYAmount) VALUES ('01','001','C1','POSCCY',1,'2024/03/06','13:00:00','USD',18.5,20);"
      "INSERT INTO POSTillCCYTxans (CO, Branch, TillNo, TxTp, TxNo, TranDate, TranTime, CCYCode, CCYRate, "
      "CCYAmount) VALUES ('01','001','T1','POSCCY',2,'2024/03/06','13:30:00','USD',18.5,10);"
      "INSERT INTO GLGSalesPosting (CO, Branch, SourceBranch, TranDate, TxTp, Details, Cash, DTOUser) VALUES "
      "('01','001','001','2024/03/06','POSCOG','Day 06',1000,'COF');"
      "INSERT INTO GLGSalesPosting (CO, Branch, SourceBranch, TranDate, TxTp, Details, TotalIncl, TotalExcl, "
      "TotalVAT, TotalCost, DTOUser) VALUES ('01','001','001','2024/03/06','POSCSH','Sales 06',115,100,15,60,'COF');");
  // With number 41 stored, the posted journals take traces 42 and 43. POSCSH has five links, so
  // with POSCOG's two lines HQ ends with 7 ledger rows.
  f.Hq("INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',41);"
       "INSERT INTO SYSTender (CO, TenderType, TenderDesc, GLAcNo) VALUES ('01','CA','Cash',8400);"
       "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, AmountType, DrCr) VALUES "
       "('01','POSCSH',8000,'I','D'),('01','POSCSH',3000,'E','C'),('01','POSCSH',9500,'T','C'),"
       "('01','POSCSH',5000,'C','D'),('01','POSCSH',1400,'C','C');");
  auto& p = f.ctx.ParamTables;
  p.par_CO[1] = "15";
  p.par_CO[91] = "N";
  p.par_GLG[1] = "9500";
  p.par_GLG[6] = "8000";
  // Fills par_GLG[24] to [27] with 8500 to 8503.
  for (int n : {24, 25, 26, 27}) p.par_GLG[n] = std::to_string(8476 + n);
}

class CashOfficeDay : public ::testing::Test {
 protected:
  void SetUp() override { SeedDay(f); }

  // Adds a POSCOF trigger with the day in StockCode and returns its id; a different day, including
  // blank, can be passed.
  int64_t Day(const std::string& day = kDay) { return f.AddTrigger("POSCOF", {{"StockCode", day}}); }

  // The RecIDs of every upserted table but the till pick-ups, which are replaced.
  std::string Ids() {
    std::string out;
    for (const auto& t : kTables)
      if (t != "POSTillPickUps") out += f.HqScalar("SELECT group_concat(RecID) FROM " + t) + ";";
    return out;
  }

  // Gives TxTp:Posted:GLTrace per journal, sorted by TxTp, for example "POSCOG:Y:42,POSCSH:Y:43".
  // An unposted journal shows as "POSCSH::0".
  std::string Journals() {
    return f.HqScalar("SELECT group_concat(TxTp || ':' || Posted || ':' || GLTrace, ',') FROM "
                      "(SELECT * FROM GLGSalesPosting ORDER BY TxTp)");
  }

  ServerFixture f;
};

TEST_F(CashOfficeDay, CopiesTheDayAndPostsItsJournals) {
  const auto id = Day();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  for (const auto& t : kTables) {
    SCOPED_TRACE(t);
    // Each table holds one row, except the two pick-ups, and every row is company 01, branch 001.
    EXPECT_EQ(f.HqCount(t), t == "POSTillPickUps" ? 2 : 1);
    EXPECT_EQ(f.HqCount(t, "CO = '01' AND Branch = '001'"), f.HqCount(t));
  }
  // The branch's own stamps and values travel unchanged.
  EXPECT_EQ(f.HqScalar("SELECT Cash || '|' || DTODate || '|' || DTOTime || '|' || DTOUser || '|' || DTOMacID "
                       "FROM POSCOFControlHist"),
            "1000.0|2024/03/06|18:00:00|COF|BR-MAC");
  EXPECT_EQ(f.HqScalar("SELECT Payee || '|' || SAPGLAcNo || '|' || Amount FROM POSCOFPayOuts"), "J O'Brien|D100|150.0");
  // CBTxRef must stay an integer at HQ, not turn into text.
  EXPECT_EQ(f.HqScalar("SELECT CBTxRef || '|' || typeof(CBTxRef) FROM POSCOFDeposits"), "12|integer");
  EXPECT_EQ(f.HqScalar("SELECT CashCount || '|' || VoidCount FROM POSTillHistory"), "12.0|2");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(PickUpTime || ':' || Cash, ',') FROM POSTillPickUps"),
            "10:00:00:200.0,14:00:00:100.0");
  EXPECT_EQ(Journals(), "POSCOG:Y:42,POSCSH:Y:43");
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 7);
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});

  // Sent again: updated in place, no new ledger lines.
  const std::string ids = Ids();
  // The branch changes the cash and drops a pick-up. HQ must take the new cash and lose the
  // pick-up, because pick-ups are replaced, not upserted.
  f.Branch("UPDATE POSCOFControlHist SET Cash = 1100; DELETE FROM POSTillPickUps WHERE PickUpTime = '14:00:00'");
  const auto again = Day();
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.Message(again), "Transaction Successfull");
  EXPECT_EQ(f.HqScalar("SELECT Cash FROM POSCOFControlHist"), "1100");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(PickUpTime) FROM POSTillPickUps"), "10:00:00");
  f.Branch("INSERT INTO POSTillPickUps (CO, Branch, TillNo, CashUpNo, PickUpDate, PickUpTime, Cash) VALUES "
           "('01','001','T1',3,'2024/03/06','14:00:00',100)");
  // With the pick-up added back, the upserted rows keep their RecIDs, and the posted journals gain
  // neither new traces nor new ledger lines.
  const auto third = Day();
  f.RunCycle();
  EXPECT_EQ(f.Status(third), "9");
  EXPECT_EQ(Ids(), ids);
  EXPECT_EQ(f.HqCount("POSTillPickUps"), 2);
  EXPECT_EQ(Journals(), "POSCOG:Y:42,POSCSH:Y:43");
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 7);
}

// Two branch deposits share one key, and HQ keeps one row holding the later value, 900. The
// pay-out key has no COFTillNo and the UPDATE does not set it, so HQ's C9 row takes the amount 150
// but keeps its till.
TEST_F(CashOfficeDay, RowsOfOneKeyLeaveOneRowWithTheLastValues) {
  f.Branch("INSERT INTO POSCOFDeposits (CO, Branch, COFTillNo, DepositDate, DepositTime, DepositSlipNo, Cash) VALUES "
           "('01','001','C1','2024/03/06','16:00:00','DS1',900)");
  // An HQ pay-out of the same key keeps its till.
  f.Hq("INSERT INTO POSCOFPayOuts (CO, Branch, COFTillNo, DocNo, TxTp, PayoutCode, PayDate, SAPGLAcNo, Amount) "
       "VALUES ('01','001','C9','P1','POSCOP','REF','2024/03/06','D100',1)");
  const auto id = Day();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Cash) FROM POSCOFDeposits"), "900.0");
  EXPECT_EQ(f.HqScalar("SELECT COFTillNo || ':' || Amount FROM POSCOFPayOuts"), "C9:150.0");
}

TEST_F(CashOfficeDay, AJournalRowThatFailsIsPostedWhenTheDayComesAgain) {
  // Refuses every POSCSH ledger line, so POSCOG posts under 42 while POSCSH stays unposted with
  // trace 0.
  RawExec(f.hqPath, "CREATE TRIGGER RefuseSale BEFORE INSERT ON GLGAccTxans WHEN NEW.TxTp = 'POSCSH' "
                    "BEGIN SELECT RAISE(ABORT, 'sale refused'); END;");
  const auto id = Day();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id).rfind("Error Posting Sales Journal [TxTp: POSCSH] - ", 0), 0u) << f.Message(id);
  EXPECT_EQ(Journals(), "POSCOG:Y:42,POSCSH::0");

  RawExec(f.hqPath, "DROP TRIGGER RefuseSale");
  const auto again = Day();
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.Message(again), "Transaction Successfull");
  // The retry posts POSCSH under 44 because the failed attempt already used 43. POSCOG still has
  // only its two lines under 42.
  EXPECT_EQ(Journals(), "POSCOG:Y:42,POSCSH:Y:44");
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 42"), 2);
}

// The branch's journal rows carry a posted mark of the branch's own (its
// Posted, PostDate and GLTrace travel with the copy). A journal that HQ failed
// to post is still posted when the day comes again, whatever trace the mark
// names: none, one HQ never wrote, HQ's trace of another journal type of the
// day, or HQ's trace of the same type and day of another branch.
struct BranchMark {
  const char* name;
  const char* postDate;
  int glTrace;
};

// Gives gtest the case name to print instead of the struct's bytes.
void PrintTo(const BranchMark& m, std::ostream* os) { *os << m.name; }

class CashOfficeDayMarks : public CashOfficeDay, public ::testing::WithParamInterface<BranchMark> {};

TEST_P(CashOfficeDayMarks, AJournalMarkedPostedAtTheBranchIsPostedByHq) {
  const BranchMark& m = GetParam();
  // Copies the case's mark onto both branch journals before they travel to HQ.
  f.Branch("UPDATE GLGSalesPosting SET Posted = 'Y', PostDate = '" + std::string(m.postDate) +
           "', GLTrace = " + std::to_string(m.glTrace));
  // Another branch's sales journal of the day, posted under trace 90.
  f.Hq("INSERT INTO GLGAccTxans (CO, GLAccNo, TranDate, TxTp, DocTxTp, SourceBranch, GLTrace, Debit, Amount, DrCr) "
       "VALUES ('01',8000,'2024/03/06','POSCSH','POSCSH','002',90,50,50,'D')");
  // Refuses only branch 001's sales lines, so the other branch's line under trace 90 stays in
  // place.
  RawExec(f.hqPath, "CREATE TRIGGER RefuseSale BEFORE INSERT ON GLGAccTxans WHEN NEW.TxTp = 'POSCSH' "
                    "AND NEW.SourceBranch = '001' BEGIN SELECT RAISE(ABORT, 'sale refused'); END;");
  const auto id = Day();
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "5");
  // None of the journal's five lines survive the refusal; the posting leaves all or none.
  EXPECT_EQ(f.HqCount("GLGAccTxans", "SourceBranch = '001' AND TxTp = 'POSCSH'"), 0);

  RawExec(f.hqPath, "DROP TRIGGER RefuseSale");
  const auto again = Day();
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.Message(again), "Transaction Successfull");
  EXPECT_EQ(Journals(), "POSCOG:Y:42,POSCSH:Y:44");
  // 8 in total: POSCOG's 2, POSCSH's 5 under 44, and the other branch's 1.
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 44 AND TxTp = 'POSCSH'"), 5);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 42"), 2);
  // Posted now: the day sent again posts nothing twice.
  qtest::ExpectRedeliveryChangesNothing(f, again, {"RecID"});
  const auto third = Day();
  f.RunCycle();
  EXPECT_EQ(f.Status(third), "9");
  EXPECT_EQ(Journals(), "POSCOG:Y:42,POSCSH:Y:44");
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 8);
}

INSTANTIATE_TEST_SUITE_P(Marks, CashOfficeDayMarks,
                         ::testing::Values(BranchMark{"NoTrace", "", 0},
                                           BranchMark{"TraceHqNeverWrote", "2024/03/06", 7},
                                           BranchMark{"HqTraceOfAnotherType", "2024/03/06", 42},
                                           BranchMark{"HqTraceOfAnotherBranch", "2024/03/06", 90}),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<std::string> FileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    // Drops a trailing CR, so a file with CRLF endings compares line by line like one with LF
    // endings.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

TEST_F(CashOfficeDay, AFailedTableWriteEndsFiveThoughThePostingSucceeds) {
  // Refuses every deposit insert, so the batch holding the cash-office tables fails as a whole.
  // The control row is absent as well, while pick-ups and journal postings are still written.
  RawExec(f.hqPath, "CREATE TRIGGER RefuseDeposits BEFORE INSERT ON POSCOFDeposits "
                    "BEGIN SELECT RAISE(ABORT, 'deposits refused'); END;");
  const auto id = Day();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id).rfind("[SysPOSCOF - poscof_WriteTargetData] Error Writing Cash Office Tables - ", 0), 0u)
      << f.Message(id);
  EXPECT_NE(f.Message(id).find("deposits refused"), std::string::npos);
  EXPECT_EQ(f.HqCount("POSCOFControlHist"), 0);
  EXPECT_EQ(f.HqCount("POSTillPickUps"), 2);
  EXPECT_EQ(Journals(), "POSCOG:Y:42,POSCSH:Y:43");

  // The upserts as SQL Server receives them, from the failed batch.
  const auto batch = FileLines(f.ctx.ExeDir + "HOSQLError.TXT");
  // HOSQLError.TXT holds the failed batch as eleven lines. Line index 2 is the pay-out upsert and
  // index 4 the cash-office pick-up upsert.
  ASSERT_EQ(batch.size(), 11u);
  EXPECT_EQ(batch[2],
            "IF EXISTS ( SELECT [RECID] FROM POSCOFPayOuts WITH (UPDLOCK, HOLDLOCK) WHERE [CO] = '01' AND "
            "[Branch] = '001' AND "
            "[PayDate] = '2024/03/06' AND "
            "[TxTp] = 'POSCOP' AND [PayoutCode] = 'REF' AND [DocNo] = 'P1' AND [SAPGLAcNo] = 'D100' ) UPDATE "
            "POSCOFPayOuts SET [PayDate] = '2024/03/06',[PayTime] = '11:00:00',[Payee] = 'J O''Brien',[Details] = "
            "'Refund',[Reference] = '',[Supervisor] = '',[Amount] = '150',[VATAmount] = '0',[GLAcNo] = 'DEBREF',"
            "[SAPGLAcNo] = 'D100',[CCYCode] = '',[DTODate] = '',[DTOTime] = '',[DTOUser] = 'COF',[DTOMacID] = '' "
            "WHERE [CO] = '01' AND [Branch] = '001' AND [PayDate] = '2024/03/06' AND [TxTp] = 'POSCOP' AND "
            "[PayoutCode] = 'REF' AND "
            "[DocNo] = 'P1' AND [SAPGLAcNo] = 'D100' ELSE INSERT INTO POSCOFPayOuts ( [CO], [Branch], [COFTillNo], "
            "[DocNo], [TxTp], [PayoutCode], [PayDate], [PayTime], [Payee], [Details], [Reference], [Supervisor], "
            "[Amount], [VATAmount], [GLAcNo], [SAPGLAcNo], [CCYCode], [DTODate], [DTOTime], [DTOUser], [DTOMacID] "
            ") VALUES ( '01','001','C1','P1','POSCOP','REF','2024/03/06','11:00:00','J O''Brien','Refund','','',"
            "'150','0','DEBREF','D100','','','','COF','') ;");
  // Only the start and the INSERT part of this statement are checked. The lookup names the table
  // POSCOFPickups and the INSERT names it POSCOFPickUps, each exactly as expected here.
  EXPECT_EQ(batch[4].rfind(
                "IF EXISTS ( SELECT [RecID] FROM POSCOFPickups WITH (UPDLOCK, HOLDLOCK) WHERE [CO] = '01' AND "
                "[Branch] = '001' AND "
            "[COFTillNo] = 'C1' AND [PickupDate] = '2024/03/06' AND [PickupTime] = '12:00:00' ) UPDATE POSCOFPickups ",
                0),
            0u);
  EXPECT_NE(batch[4].find(" ELSE INSERT INTO POSCOFPickUps ( [CO], [Branch], [COFTillNo], [PickUpDate], "),
            std::string::npos);
}

TEST_F(CashOfficeDay, ReadFailuresWriteNothing) {
  // A blank day finds no control row, so the upload stops at the read and writes nothing.
  const auto blank = Day("");
  f.RunCycle();
  EXPECT_EQ(f.Status(blank), "5");
  EXPECT_EQ(f.Message(blank), "[SysPOSCOF - poscof_ReadSourceDoc] - POSCOFControlHist Source Data NOT FOUND [01 - 001] - ");

  // With the consolidation row gone the read fails too, with its own message. Nothing reaches any
  // table or GLGSalesPosting.
  f.Branch("DELETE FROM POSCOFConsolidateHist");
  const auto noConsolidation = Day();
  f.RunCycle();
  EXPECT_EQ(f.Status(noConsolidation), "5");
  EXPECT_EQ(f.Message(noConsolidation),
            "[SysPOSCOF - poscof_ReadSourceDoc] -POSCOFConsolidateHist Source Data NOT FOUND01-001-2024/03/06");
  for (const auto& t : kTables) EXPECT_EQ(f.HqCount(t), 0) << t;
  EXPECT_EQ(f.HqCount("GLGSalesPosting"), 0);
}

// With no branch journals the trigger fails with status 5. By then the day's tables are written
// and HQ's journal of that day for branch 001 is gone; only the 2024/03/05 journal remains.
TEST_F(CashOfficeDay, NoJournalsAtTheBranch) {
  f.Branch("DELETE FROM GLGSalesPosting");
  f.Hq("INSERT INTO GLGSalesPosting (CO, SourceBranch, TranDate, TxTp) VALUES ('01','001','2024/03/06','POSCSH'),"
       "('01','001','2024/03/05','POSCSH')");
  const auto id = Day();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "No Sales Journal Data Found for Branch : 001 - 2024/03/06");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(TranDate) FROM GLGSalesPosting"), "2024/03/05");
  EXPECT_EQ(f.HqCount("POSCOFControlHist"), 1);
}

}  // namespace

// The server killed after any commit of the day: its tables, its till
// pick-ups, its journals' copy and each journal's posting. The next delivery
// leaves HQ as one clean run does, each journal posted once.
TEST(CashOfficeDayCrash, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  struct Case {
    const char* name;
    bool sentBefore;  // the day was sent and posted before the branch changed it
  };
  // The second case first sends and posts the day. The branch then changes it, including a new
  // POSCPC journal, before the delivery under test.
  for (const Case c : {Case{"the day", false}, Case{"the day changed after its journals were posted", true}}) {
    SCOPED_TRACE(c.name);
    qtest::ExpectCompleteAfterACrashAtEveryCommit([&](ServerFixture& f) {
      SeedDay(f);
      if (c.sentBefore) {
        const auto first = f.AddTrigger("POSCOF", {{"StockCode", kDay}});
        f.RunCycle();
        EXPECT_EQ(f.Status(first), "9") << f.Message(first);
        // More cash, a pick-up undone and a cash movement journal the day did not have.
        f.Branch("UPDATE POSCOFControlHist SET Cash = 1100;"
                 "DELETE FROM POSTillPickUps WHERE PickUpTime = '14:00:00';"
                 "INSERT INTO GLGSalesPosting (CO, Branch, SourceBranch, TranDate, TxTp, Details, Cash, ContraGL, "
                 "RefNo4, DTOUser) VALUES ('01','001','001','2024/03/06','POSCPC','Cash in',50,8600,'CASHIN','COF')");
        // HQ needs this link for the new POSCPC journal to post.
        f.Hq("INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, AmountType, DrCr) VALUES ('01','POSCPC',8000,'I','D')");
      }
      return qtest::CrashRun::OwnBranch(f, f.AddTrigger("POSCOF", {{"StockCode", kDay}}));
    });
  }
}
