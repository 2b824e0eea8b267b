// Creditor claims, contacts and posted claims end to end: branch and HQ
// SQLite databases, one server cycle per trigger.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/CrashAtCommit.h"
#include "support/ServerFixture.h"

using qtest::ServerFixture;

namespace {

// Statements the server's own splitter would cut apart (a trigger body).
void RawExec(const std::string& path, const std::string& sql) {
  // sqlite3_exec runs the whole string as one script, so a CREATE TRIGGER with semicolons in its
  // body arrives intact. The handle is closed before the result is checked, so a failing assertion
  // still closes it. An ASSERT in a void helper ends only the helper, not the calling test.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << (err ? err : "");
}

// Claim 77 of SUP1 with two lines of 57.5 each, which add up to the header's TotalIncl of 115.
// shcrd fills the Branch column of the header and lines, while SourceBranch stays '001'. The
// doubled quotes in the SQL are stored as single ones ("O'Brien Supplies", "it's short").
void SeedClaim(ServerFixture& f, const std::string& shcrd = "001") {
  f.Branch("INSERT INTO CRDClaimHdr (CO, Branch, Account, SourceBranch, ClaimNo, ClaimDate, Name, Notes, PostDate, "
           "TotalIncl, TotalExcl, GLTraceNo, DTODate, DTOUser) VALUES ('01','" + shcrd +
           "','SUP1','001',77,'2024/02/10','O''Brien Supplies','it''s short',"
           "'2024/02/10',115,100,555,'2024/02/10','CLERK');"
           "INSERT INTO CRDClaimDetl (CO, Branch, Account, ClaimNo, StockCode, Description1, Quantity, Price, "
           "TotalIncl, Units) VALUES ('01','" + shcrd + "','SUP1',77,'ITEM1','Bolts',2,25,57.5,1),"
           "('01','" + shcrd + "','SUP1',77,'ITEM2','Nuts',2,25,57.5,1);");
}

// Account and DocNo name claim 77 of SUP1. Text1 carries 555, the same number as the header's
// GLTraceNo and the trace of the seeded ledger lines.
std::map<std::string, std::string> ClaimTrigger() { return {{"Account", "SUP1"}, {"DocNo", "77"}, {"Text1", "555"}}; }

TEST(CreditorClaim, ReplacesHeaderAndLines) {
  ServerFixture f;
  SeedClaim(f);
  const auto first = f.AddTrigger("CRDCLM", ClaimTrigger());
  f.RunCycle();
  EXPECT_EQ(f.Status(first), "9");
  EXPECT_EQ(f.Message(first), "Transaction Successfull");
  // The copied ClaimNo is stored as an integer, while GLTraceNo comes back as "555.0". Both the
  // name and the notes keep their apostrophes.
  EXPECT_EQ(f.HqScalar("SELECT Branch || '|' || Account || '|' || typeof(ClaimNo) || ClaimNo || '|' || Name || '|' || "
                       "Notes || '|' || GLTraceNo || '|' || DTOUser FROM CRDClaimHdr"),
            "001|SUP1|integer77|O'Brien Supplies|it's short|555.0|CLERK");
  EXPECT_EQ(f.HqCount("CRDClaimDetl"), 2);
  // Only RecID may differ after the same trigger is delivered again, so every other value of the
  // replaced rows must come out the same.
  qtest::ExpectRedeliveryChangesNothing(f, first, {"RecID"});

  // A line removed at the branch disappears at HQ; the same again changes nothing.
  f.Branch("DELETE FROM CRDClaimDetl WHERE StockCode = 'ITEM2'; UPDATE CRDClaimHdr SET Name = 'Renamed'");
  // The second pass sends an identical trigger. Header count 1, the single ITEM1 line and the new
  // name must all hold after both runs.
  for (int run = 0; run < 2; ++run) {
    const auto again = f.AddTrigger("CRDCLM", ClaimTrigger());
    f.RunCycle();
    EXPECT_EQ(f.Status(again), "9");
    EXPECT_EQ(f.HqCount("CRDClaimHdr"), 1);
    EXPECT_EQ(f.HqScalar("SELECT group_concat(StockCode) FROM CRDClaimDetl"), "ITEM1");
    EXPECT_EQ(f.HqScalar("SELECT Name FROM CRDClaimHdr"), "Renamed");
  }
}

// A voucher's creditor posting settles the claim at HQ ("C"); the claim sent
// again takes the branch's changes but stays settled, or another voucher of the
// same number would settle it a second time.
TEST(CreditorClaim, ASettledClaimSentAgainStaysSettled) {
  ServerFixture f;
  SeedClaim(f);
  const auto first = f.AddTrigger("CRDCLM", ClaimTrigger());
  f.RunCycle();
  ASSERT_EQ(f.Status(first), "9");
  // The uploaded claim starts with an empty Status at HQ.
  EXPECT_EQ(f.HqScalar("SELECT Status FROM CRDClaimHdr"), "");
  // The settlement is made directly at HQ, standing for what a voucher's creditor posting would
  // do.
  f.Hq("UPDATE CRDClaimHdr SET Status = 'C'");
  f.Branch("UPDATE CRDClaimHdr SET Notes = 'recounted'");
  const auto again = f.AddTrigger("CRDCLM", ClaimTrigger());
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  // "C|recounted": Notes comes from the branch, but the settled Status is kept rather than
  // overwritten.
  EXPECT_EQ(f.HqScalar("SELECT Status || '|' || Notes FROM CRDClaimHdr"), "C|recounted");
  EXPECT_EQ(f.HqCount("CRDClaimHdr"), 1);
  EXPECT_EQ(f.HqCount("CRDClaimDetl"), 2);
}

TEST(CreditorClaim, MissingHeaderAndFailedWrite) {
  ServerFixture f;
  const auto none = f.AddTrigger("CRDCLM", ClaimTrigger());
  f.RunCycle();
  // With no header at the branch, the trigger ends with status 5 and this exact message, and
  // nothing is written.
  EXPECT_EQ(f.Status(none), "5");
  EXPECT_EQ(f.Message(none), "[SysUpClaim : sud_ReadSourceClm]-NO ClaimHeader Record Found");

  SeedClaim(f);
  f.RunCycle();  // nothing pending
  const auto first = f.AddTrigger("CRDCLM", ClaimTrigger());
  f.RunCycle();
  ASSERT_EQ(f.Status(first), "9");

  // A write HQ refuses keeps the earlier copy whole.
  f.Branch("UPDATE CRDClaimHdr SET Name = 'Changed'");
  // The HQ trigger aborts any insert into CRDClaimDetl. The message still names CRDClaimHdr, and
  // the header keeps its old Name (checked below), so the header's replacement is undone together
  // with the lines'.
  RawExec(f.hqPath, "CREATE TRIGGER RefuseLines BEFORE INSERT ON CRDClaimDetl "
                    "BEGIN SELECT RAISE(ABORT, 'lines refused'); END;");
  const auto failed = f.AddTrigger("CRDCLM", ClaimTrigger());
  f.RunCycle();
  EXPECT_EQ(f.Status(failed), "5");
  // rfind(prefix, 0) == 0 is a starts-with test: the search may only match at position 0.
  EXPECT_EQ(f.Message(failed).rfind("[SysUpClaim - sud_WriteTargetData] Error Writing CRDClaimHdr - ", 0), 0u)
      << f.Message(failed);
  EXPECT_NE(f.Message(failed).find("lines refused"), std::string::npos);
  EXPECT_EQ(f.HqScalar("SELECT Name FROM CRDClaimHdr"), "O'Brien Supplies");
  EXPECT_EQ(f.HqCount("CRDClaimDetl"), 2);

  // A branch that cannot be read ends "5" naming the table.
  f.Branch("DROP TABLE CRDClaimDetl");
  const auto unreadable = f.AddTrigger("CRDCLM", ClaimTrigger());
  f.RunCycle();
  EXPECT_EQ(f.Status(unreadable), "5");
  EXPECT_EQ(f.Message(unreadable).rfind("[SysUpClaim - sud_ReadSourceClm] Error Reading CRDClaimDetl - ", 0), 0u);
}

// Both contacts exist at the branch and at HQ; HQ's copies carry old phone numbers. The branch
// spells the name "Jane Doe", while the update trigger uses "JANE DOE".
void SeedContacts(ServerFixture& f) {
  f.Branch("INSERT INTO CRDCONTACTS (CO, Branch, Account, ContactName, Designation, TelePhone, Email, DTODate, "
           "DTOUser) VALUES ('01','001','SUP1','Jane Doe','Buyer','011 555','jane@sup.example','2024/03/06','CLERK'),"
           "('01','001','SUP1','Bob','Driver','012','','2024/03/06','CLERK');");
  f.Hq("INSERT INTO CRDCONTACTS (CO, Branch, Account, ContactName, TelePhone) VALUES "
       "('01','001','SUP1','Jane Doe','old'),('01','001','SUP1','Bob','kept');");
}

TEST(CreditorContact, ReplacesOneContactAndPassesTheTriggerOn) {
  ServerFixture f;
  SeedContacts(f);
  const auto id = f.AddTrigger("CRDACU", {{"Account", "SUP1"}, {"Text1", "JANE DOE"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Contact Processed Successfully");
  // The branch row "Jane Doe" is found for Text1 "JANE DOE", and HQ ends with the name as the
  // trigger spells it but the branch's other fields. Bob's row is left as HQ had it.
  EXPECT_EQ(f.HqScalar("SELECT group_concat(ContactName || ':' || TelePhone || ':' || Designation || ':' || DTOUser, "
                       "',') FROM (SELECT * FROM CRDCONTACTS ORDER BY ContactName)"),
            "Bob:kept::,JANE DOE:011 555:Buyer:CLERK");
  // The contact trigger is passed on to branches 002 and 003 but not back to 001. Each passed-on
  // row carries the same TxTp, Account and Text1.
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Branch || ':' || TxTp || ':' || Account || ':' || Text1, ',') "
                       "FROM (SELECT * FROM SvrTrig ORDER BY Branch)"),
            "002:CRDACU:SUP1:JANE DOE,003:CRDACU:SUP1:JANE DOE");
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
}

TEST(CreditorContact, DeletedAndMissingContacts) {
  ServerFixture f;
  SeedContacts(f);
  f.Branch("DELETE FROM CRDCONTACTS WHERE ContactName = 'Jane Doe'");

  // An add (CRDACA) for a contact the branch no longer holds fails with status 5. It leaves both
  // HQ contacts and creates no SvrTrig rows.
  const auto added = f.AddTrigger("CRDACA", {{"Account", "SUP1"}, {"Text1", "Jane Doe"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(added), "5");
  EXPECT_EQ(f.Message(added), "NO CRDCONTACTS Record Found");
  EXPECT_EQ(f.HqCount("CRDCONTACTS"), 2);
  EXPECT_EQ(f.HqCount("SvrTrig"), 0);

  // A delete (CRDACD) succeeds without a branch row, removes HQ's Jane Doe and is passed on to 002
  // and 003 like an update.
  const auto deleted = f.AddTrigger("CRDACD", {{"Account", "SUP1"}, {"Text1", "Jane Doe"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(deleted), "9");
  EXPECT_EQ(f.Message(deleted), "Contact Processed Successfully");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(ContactName) FROM CRDCONTACTS"), "Bob");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Branch || ':' || TxTp, ',') FROM (SELECT * FROM SvrTrig ORDER BY Branch)"),
            "002:CRDACD,003:CRDACD");
}

// A posted claim 77 of SUP1 at branch 001: header and lines, its creditor
// transaction and allocation, a stock movement (and one of another type), its
// ledger lines under trace 555 (and one of another trace); SUP1's main
// account at HQ with an invoice of its own.
void SeedPostedClaim(ServerFixture& f) {
  // The claim's transaction 901 is allocated against invoice INV9 (TxNo 800) and links to SUPMAIN
  // with AllocNo 3. The STKOTH movement and the trace-556 ledger line share the claim's number or
  // period but must not be copied.
  SeedClaim(f);
  f.Branch("INSERT INTO CRDTXANS (CO, Branch, Account, SourceBranch, TxNo, TranDate, TxTp, DocNo, AP, Amount, DrCr, "
           "Balance, Gltrace, LinkAccount, AllocNo, DTOUser) VALUES ('01','001','SUP1','001',901,'2024/02/10',"
           "'CRDCLM','77',99,115,'D',115,555,'SUPMAIN',3,'CLERK');"
           "INSERT INTO CrdTxanDetails (CO, Branch, Account, SourceBranch, SourceTxTp, SourceDocNo, SourceTxNo, "
           "TranDate, TxNo, TxTp, DocNo, Amount, DrCr) VALUES ('01','001','SUP1','001','CRDINV','INV9',800,"
           "'2024/02/10',901,'CRDCLM','77',115,'D');"
           "INSERT INTO STKTxan (CO, Branch, StockCode, TxTp, TranDate, AP, DocNo, Qty, Amount, DrCr) VALUES "
           "('01','001','ITEM1','STKCPV','2024/02/10',99,'77',-2,-50,'C'),"
           "('01','001','ITEM9','STKOTH','2024/02/10',99,'77',1,1,'D');"
           "INSERT INTO GLGAccTxans (CO, GLAccNo, GLTrace, AP, TranDate, TxTp, Debit, Credit, Amount, DrCr) VALUES "
           "('01',2000,555,99,'2024/02/10','CRDCLI',115,0,115,'D'),('01',1400,555,99,'2024/02/10','CRDCLI',0,115,"
           "115,'C'),('01',1400,556,99,'2024/02/10','CRDCLI',0,1,1,'C');");
  // HQ maps SUP1 to SUPMAIN, which already holds a 500 invoice in period 99, so recalculating
  // SUPMAIN's balances must include a row the claim did not bring.
  f.Hq("INSERT INTO CRDMaster (CO, Branch, Account, MainAccount) VALUES ('01','001','SUP1','SUPMAIN');"
       "INSERT INTO CRDTXANS (CO, Branch, Account, TxNo, TranDate, TxTp, DocNo, AP, Amount, DrCr, Balance) "
       "VALUES ('01','001','SUPMAIN',1,'2024/02/01','CRDINV','INV1',99,500,'C',500);");
}

// SetUp runs after f is constructed, so every test starts with the posted claim seeded at the
// branch and the main account at HQ.
class PostedClaim : public ::testing::Test {
 protected:
  void SetUp() override { SeedPostedClaim(f); }

  // Counts joins six counts in the order header/lines/SUP1 transactions/allocations/stock/ledger.
  // CRDTXANS is limited to SUP1 so that SUPMAIN's own invoice is left out.
  std::string Counts() {
    return std::to_string(f.HqCount("CRDClaimHdr")) + "/" + std::to_string(f.HqCount("CRDClaimDetl")) + "/" +
           std::to_string(f.HqCount("CRDTXANS", "Account = 'SUP1'")) + "/" + std::to_string(f.HqCount("CrdTxanDetails")) +
           "/" + std::to_string(f.HqCount("STKTxan")) + "/" + std::to_string(f.HqCount("GLGAccTxans"));
  }

  ServerFixture f;
};

TEST_F(PostedClaim, CopiesTheSixSetsAndRecalculatesTheMainAccount) {
  const auto id = f.AddTrigger("CRDCLI", ClaimTrigger());
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  // For CRDCLI this forced-status message is the success outcome; the status is still 9.
  EXPECT_EQ(f.Message(id), "TxTp NOT Catered for in Service - Forced Status 9");
  // "1/2/1/1/1/2": one stock movement, because the STKOTH line is skipped, and two ledger lines,
  // because the trace-556 line is skipped.
  EXPECT_EQ(Counts(), "1/2/1/1/1/2");
  EXPECT_EQ(f.HqScalar("SELECT LinkAccount || ':' || AllocNo || ':' || Gltrace FROM CRDTXANS WHERE Account = 'SUP1'"),
            "SUPMAIN:3:555");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(GLAccNo || ':' || DrCr, ',') FROM GLGAccTxans"), "2000:D,1400:C");
  // The main account's balances from the period of the header's PostDate,
  // and those of the creditor whose transaction the claim copied.
  EXPECT_EQ(f.HqCount("CRDBalances", "Account = 'SUPMAIN' AND AP = 99"), 1);
  EXPECT_EQ(f.HqCount("CRDBalances", "Account = 'SUP1' AND AP = 99"), 1);
  qtest::ExpectBalancesAsRecalculated(f, "CRDBalances");
  qtest::ExpectRedeliveryChangesNothing(f, id, {"CRDBalances.RecID"});

  // Sent again: nothing new.
  const auto again = f.AddTrigger("CRDCLI", ClaimTrigger());
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  // The second delivery is recognised by the claim's existing details, and no set grows.
  EXPECT_EQ(f.Message(again), "Claim Details Already Exists For Claim No: SUP1 - 77");
  EXPECT_EQ(Counts(), "1/2/1/1/1/2");
}

// The process died after the claim committed, before the balances were written.
TEST_F(PostedClaim, ARerunAfterACrashBeforeTheRecalculationRebuildsTheBalances) {
  const auto id = f.AddTrigger("CRDCLI", ClaimTrigger());
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  qtest::ExpectRerunRebuildsBalances(f, id, "CRDBalances");
  EXPECT_EQ(f.Status(id), "9");
  // Even on the rerun, where the claim is already present and reported so, the balances must be
  // rebuilt.
  EXPECT_EQ(f.Message(id), "Claim Details Already Exists For Claim No: SUP1 - 77");
}

TEST_F(PostedClaim, AfterAClaimUploadOnlyTheMissingSetsAreAdded) {
  const auto claim = f.AddTrigger("CRDCLM", ClaimTrigger());
  f.RunCycle();
  ASSERT_EQ(f.Status(claim), "9");
  // A CRDCLM upload copies only the header and the two lines; the other four sets stay empty.
  EXPECT_EQ(Counts(), "1/2/0/0/0/0");
  // The ledger lines reached HQ some other way; they are not doubled.
  f.Hq("INSERT INTO GLGAccTxans (CO, GLAccNo, GLTrace, TxTp, Amount) VALUES ('01',2000,555,'CRDCLI',115)");
  const auto posted = f.AddTrigger("CRDCLI", ClaimTrigger());
  f.RunCycle();
  EXPECT_EQ(f.Status(posted), "9");
  EXPECT_EQ(f.Message(posted), "TxTp NOT Catered for in Service - Forced Status 9");
  // The transaction, allocation and stock sets are added, so only the missing sets appear.
  EXPECT_EQ(Counts(), "1/2/1/1/1/1");
}

TEST_F(PostedClaim, AFailingBatchLeavesNoneOfTheSets) {
  // The ledger set is the one refused here. All six counts returning to 0, and no balances, show
  // that the sets are written in one batch that fails as a whole.
  RawExec(f.hqPath, "CREATE TRIGGER RefuseLedger BEFORE INSERT ON GLGAccTxans "
                    "BEGIN SELECT RAISE(ABORT, 'ledger refused'); END;");
  const auto id = f.AddTrigger("CRDCLI", ClaimTrigger());
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id).rfind("[SysUpClaimCLI - sudCLI_WriteClaim] Error Writing Claim - ", 0), 0u);
  EXPECT_NE(f.Message(id).find("ledger refused"), std::string::npos);
  EXPECT_EQ(Counts(), "0/0/0/0/0/0");
  EXPECT_EQ(f.HqCount("CRDBalances"), 0);
}

// The server killed after any commit of the posted claim's copy: the claim,
// then the balances of its creditor and of the main account. The next
// delivery leaves HQ as one clean run does, each set copied once.
TEST(PostedClaimCopy, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  // Each pass runs every crash point twice: once with the claim new at HQ, and once with its
  // header and lines uploaded first by CRDCLM.
  for (const bool uploaded : {false, true}) {
    SCOPED_TRACE(uploaded ? "the claim uploaded before" : "the claim new at HQ");
    // The lambda prepares each run's fixture and returns the CRDCLI trigger wrapped by
    // CrashRun::OwnBranch for the helper to crash and redeliver.
    qtest::ExpectCompleteAfterACrashAtEveryCommit([&](ServerFixture& f) {
      SeedPostedClaim(f);
      if (uploaded) {
        const auto claim = f.AddTrigger("CRDCLM", ClaimTrigger());
        f.RunCycle();
        EXPECT_EQ(f.Status(claim), "9") << f.Message(claim);
      }
      return qtest::CrashRun::OwnBranch(f, f.AddTrigger("CRDCLI", ClaimTrigger()));
    });
  }
}

// Another document of the claim's number is not the claim's: the voucher 77
// whose invoice HQ posted for the same creditor, or the branch's cost
// revaluation 77 of another item. The claim's own rows are copied once and
// the other document's are left as they are.
TEST(PostedClaimNumber, AnotherDocumentOfTheNumberIsNotTheClaims) {
  // before adds the other document numbered 77; txans, allocations and stock are the expected
  // results of the three queries below after the copy.
  struct Case {
    const char* name;
    std::function<void(ServerFixture&)> before;
    const char* txans, *allocations, *stock;
  };
  const Case cases[] = {
      {"a voucher's invoice",
       [](ServerFixture& f) {
         // HQ's invoice 700 has Balance 200 after a 30 rebate allocated as CRDREB 701. Both must
         // survive unchanged beside the claim's 901, and the balance stays 200.0.
         f.Hq("INSERT INTO CRDTXANS (CO, Branch, Account, SourceBranch, TxNo, TranDate, TxTp, DocNo, AP, GRVNo, "
              "Amount, DrCr, Balance, PaidAmount) VALUES ('01','001','SUP1','001',700,'2024/02/05','CRDINV','77',99,77,"
              "230,'C',200,30);"
              "INSERT INTO CrdTxanDetails (CO, Branch, Account, SourceBranch, SourceTxTp, SourceDocNo, SourceTxNo, "
              "TranDate, TxNo, TxTp, DocNo, Amount, DrCr) VALUES ('01','001','SUP1','001','CRDINV','77',700,"
              "'2024/02/05',701,'CRDREB','77',30,'D')");
       },
       "CRDCLM:77:901:115.0,CRDINV:77:700:200.0", "CRDCLM:77:901,CRDREB:77:701", "ITEM1:77"},
      {"the voucher's invoice that HQ posted and the branch holds too",
       [](ServerFixture& f) {
         // HQ already holds the invoice as TxNo 700. The branch's copy under TxNo 41, and its
         // allocation from payment P4, must not be brought over by the claim.
         f.Hq("INSERT INTO CRDTXANS (CO, Branch, Account, SourceBranch, TxNo, TranDate, TxTp, DocNo, AP, GRVNo, "
              "Amount, DrCr, Balance) VALUES ('01','001','SUP1','001',700,'2024/02/05','CRDINV','77',99,77,230,'C',"
              "230)");
         f.Branch("INSERT INTO CRDTXANS (CO, Branch, Account, SourceBranch, TxNo, TranDate, TxTp, DocNo, AP, GRVNo, "
                  "Amount, DrCr, Balance) VALUES ('01','001','SUP1','001',41,'2024/02/05','CRDINV','77',99,77,230,"
                  "'C',230);"
                  "INSERT INTO CrdTxanDetails (CO, Branch, Account, SourceBranch, SourceTxTp, SourceDocNo, "
                  "SourceTxNo, TranDate, TxNo, TxTp, DocNo, Amount, DrCr) VALUES ('01','001','SUP1','001','CRDPMC',"
                  "'P4',42,'2024/02/06',41,'CRDINV','77',230,'C')");
       },
       "CRDCLM:77:901:115.0,CRDINV:77:700:230.0", "CRDCLM:77:901", "ITEM1:77"},
      {"a payment of the number the branch holds",
       [](ServerFixture& f) {
         // The branch payment CRDPMC 77 (TxNo 43) shares only the number, and it stays at the
         // branch.
         f.Branch("INSERT INTO CRDTXANS (CO, Branch, Account, SourceBranch, TxNo, TranDate, TxTp, DocNo, AP, Amount, "
                  "DrCr, Balance, BaseDocType) VALUES ('01','001','SUP1','001',43,'2024/02/07','CRDPMC','77',99,60,"
                  "'D',60,'COF')");
       },
       "CRDCLM:77:901:115.0", "CRDCLM:77:901", "ITEM1:77"},
      {"a cost revaluation",
       [](ServerFixture& f) {
         // The STKCPV trigger runs first with GLG parameters 14 and 15 set, so HQ already holds
         // ITEM5's revaluation 77 before the claim's ITEM1 movement arrives.
         f.Branch("INSERT INTO STKTxan (CO, Branch, StockCode, TxTp, TranDate, AP, DocNo, Qty, Amount, DrCr) VALUES "
                  "('01','001','ITEM5','STKCPV','2024/02/09',99,'77',0,30,'D')");
         f.ctx.ParamTables.par_GLG[14] = "1500";
         f.ctx.ParamTables.par_GLG[15] = "5300";
         const auto revaluation = f.AddTrigger("STKCPV", {{"StockCode", "ITEM5"}, {"DocNo", "77"}});
         f.RunCycle();
         ASSERT_EQ(f.Status(revaluation), "9") << f.Message(revaluation);
         ASSERT_EQ(f.HqCount("STKTxan"), 1);
       },
       "CRDCLM:77:901:115.0", "CRDCLM:77:901", "ITEM1:77,ITEM5:77"},
  };
  // Each query sorts before group_concat so that the expected strings do not depend on row order.
  const std::string txans =
      "SELECT group_concat(TxTp || ':' || DocNo || ':' || TxNo || ':' || Balance, ',') FROM (SELECT * FROM CRDTXANS "
      "WHERE Account = 'SUP1' ORDER BY TxTp)";
  const std::string allocations =
      "SELECT group_concat(TxTp || ':' || DocNo || ':' || TxNo, ',') FROM (SELECT * FROM CrdTxanDetails ORDER BY TxTp)";
  const std::string stock =
      "SELECT group_concat(StockCode || ':' || DocNo, ',') FROM (SELECT * FROM STKTxan ORDER BY StockCode)";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    SeedPostedClaim(f);
    c.before(f);
    // The other document as HQ holds it.
    std::vector<qtest::Rows> held;
    for (const char* table : {"CRDTXANS", "CrdTxanDetails", "STKTxan", "GLGAccTxans"})
      held.push_back(f.HqRows(std::string("SELECT * FROM ") + table));
    const auto id = f.AddTrigger("CRDCLI", ClaimTrigger());
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9");
    EXPECT_EQ(f.Message(id), "TxTp NOT Catered for in Service - Forced Status 9");
    EXPECT_EQ(f.HqScalar(txans), c.txans);
    EXPECT_EQ(f.HqScalar(allocations), c.allocations);
    EXPECT_EQ(f.HqScalar(stock), c.stock);
    EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 555"), 2);
    // t walks held alongside the table list. Each earlier row must still be found in the table
    // exactly as it was, whatever the copy added.
    size_t t = 0;
    for (const char* table : {"CRDTXANS", "CrdTxanDetails", "STKTxan", "GLGAccTxans"}) {
      const auto now = f.HqRows(std::string("SELECT * FROM ") + table);
      for (const auto& row : held[t])
        EXPECT_NE(std::find(now.begin(), now.end(), row), now.end()) << table << " row " << row[0] << " changed";
      ++t;
    }
    // The redelivery changes nothing but balance RecIDs, and it is reported as an existing claim.
    qtest::ExpectRedeliveryChangesNothing(f, id, {"CRDBalances.RecID"});
    EXPECT_EQ(f.Message(id), "Claim Details Already Exists For Claim No: SUP1 - 77");
  }
}

TEST(CreditorSharing, ClaimsAndContactsAreKeptUnderTheSharingBranch) {
  ServerFixture f;
  // With SHCRD set to '000', creditor claims and contacts of branch 001 are read and written under
  // branch '000'.
  f.Hq("UPDATE SysBrShare SET SHCRD = '000'");
  SeedClaim(f, "000");
  // The '001' contact row shares the name but must be ignored, because only the sharing branch's
  // row is copied.
  f.Branch("INSERT INTO CRDCONTACTS (CO, Branch, Account, ContactName, TelePhone) VALUES "
           "('01','000','SUP1','Jane','1'),('01','001','SUP1','Jane','wrong branch')");
  const auto claim = f.AddTrigger("CRDCLM", ClaimTrigger());
  const auto contact = f.AddTrigger("CRDACU", {{"Account", "SUP1"}, {"Text1", "Jane"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(claim), "9");
  EXPECT_EQ(f.Status(contact), "9");
  EXPECT_EQ(f.HqScalar("SELECT Branch FROM CRDClaimHdr"), "000");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Branch) FROM CRDClaimDetl"), "000,000");
  // HQ receives only the '000' contact with phone "1", and the claim header and both lines also
  // carry Branch '000'.
  EXPECT_EQ(f.HqScalar("SELECT Branch || ':' || TelePhone FROM CRDCONTACTS"), "000:1");
}

}  // namespace
