// Debtor journals end to end: the branch's DEBTxan row and a trigger, one
// cycle, then HQ's copy, ledger lines, aged balance and queued triggers.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/Formats.h"
#include "support/CrashAtCommit.h"
#include "support/ServerFixture.h"

using qplat::Q;
using qtest::ServerFixture;

namespace {

// A debtor, the ledger chart and the journal types' links; periods back to
// 2023/05 (period 90) so every age has one.
void SeedJournals(ServerFixture& f) {
  f.Hq("INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES ('01','001','D100','Debtor 100','D');"
       "INSERT INTO SysAP (CO, AP, FromDate, ToDate) VALUES ('01',90,'2023/05/01','2023/05/31'),"
       "('01',91,'2023/06/01','2023/06/30'),('01',92,'2023/07/01','2023/07/31'),('01',93,'2023/08/01','2023/08/31'),"
       "('01',94,'2023/09/01','2023/09/30'),('01',95,'2023/10/01','2023/10/31'),('01',96,'2023/11/01','2023/11/30'),"
       "('01',97,'2023/12/01','2023/12/31'),('01',98,'2024/01/01','2024/01/31');"
       "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1000,'Debtors Control'),"
       "('01',2200,'VAT Output'),('01',4000,'Sundry Income');"
       // The debtor control takes the whole amount, VAT its tax; the journal's
       // own account the rest, as the contra.
       "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
       "('01','DEBJCR',1000,'C','I'),('01','DEBJCR',2200,'D','T'),"
       "('01','DEBJDR',1000,'D','I'),('01','DEBJDR',2200,'C','T');"
       "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',41);");
  f.ctx.ParamTables.par_CO[20] = "Y";
}

// The journal at the branch and its trigger.
int64_t AddJournal(ServerFixture& f, const std::string& txTp, const std::string& docNo, const std::string& tranDate,
                   int64_t glAccNo = 4000, int ap = 100) {
  const std::string drCr = txTp == "DEBJDR" ? "D" : "C";
  f.Branch("INSERT INTO DEBTxan (CO, Branch, DebtorType, Account, SourceBranch, TxNo, TranDate, AP, DocType, DocNo, "
           "Reference, TxTp, Details, Amount, DrCr, VATAmount, VATRate, VATCode, Balance, DTODate, DTOTime, DTOUser, "
           "DTOMacID, GLAccNo, Gltrace, DealRangeDays) VALUES ('01','001','D'," +
           Q("D100") + ",'001',77," + Q(tranDate) + "," + std::to_string(ap) + ",'J'," + Q(docNo) + ",'JREF'," + Q(txTp) +
           ",'Journal for D100',115," + Q(drCr) + ",15,15,'S',115,'2024/03/06','10:00:00','CLERK','BRMAC'," +
           std::to_string(glAccNo) + ",5,3)");
  return f.AddTrigger(txTp, {{"DocNo", docNo}, {"Account", "D100"}});
}

struct JournalFixture : ServerFixture {
  JournalFixture() { SeedJournals(*this); }
  int64_t Journal(const std::string& txTp, const std::string& docNo, const std::string& tranDate,
                  int64_t glAccNo = 4000, int ap = 100) {
    return AddJournal(*this, txTp, docNo, tranDate, glAccNo, ap);
  }

  double Bucket(const std::string& column) const {
    return qplat::StrToFloatDef(
        HqScalar("SELECT SUM(" + column + ") FROM DEBBalance WHERE Account = 'D100' AND AP = 100"), 0);
  }
};

struct AgeCase {
  const char* name;
  const char* txTp;
  const char* tranDate;
  int ap;              // the journal's period
  const char* bucket;  // "" for none
  double delta;
  bool ledger = true;  // company parameter 20 "Y"
};

void PrintTo(const AgeCase& c, std::ostream* os) { *os << c.name; }

class JournalAge : public ::testing::TestWithParam<AgeCase> {};

// The balances are rebuilt from the transactions, whose debits age by their
// period: the bucket of the journal's period, in the current period's row.
TEST_P(JournalAge, ChangesTheBucketOfItsPeriodInTheCurrentPeriod) {
  const AgeCase& c = GetParam();
  JournalFixture f;
  if (!c.ledger) f.ctx.ParamTables.par_CO[20] = "N";
  const auto id = f.Journal(c.txTp, "J1", c.tranDate, 4000, c.ap);
  f.RunCycle();
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqCount("DEBTxan", "DocNo = 'J1' AND TxTp = " + Q(c.txTp) + " AND TranDate = " + Q(c.tranDate)), 1);
  for (const char* b : {"DCurr", "D030", "D060", "D090", "D120", "D150", "D180", "Dover"})
    EXPECT_DOUBLE_EQ(f.Bucket(b), std::string(b) == c.bucket ? c.delta : 0.0) << b;
}

INSTANTIATE_TEST_SUITE_P(
    Debtors, JournalAge,
    ::testing::Values(AgeCase{"CreditThisPeriod", "DEBJCR", "2024/03/05", 100, "DCurr", -115},
                      AgeCase{"DebitThisPeriod", "DEBJDR", "2024/03/05", 100, "DCurr", 115},
                      AgeCase{"ThreePeriodsBack", "DEBJDR", "2023/12/10", 97, "D090", 115},
                      AgeCase{"EightPeriodsBackIsCapped", "DEBJDR", "2023/07/15", 92, "Dover", 115},
                      // Credits are not aged: they settle the oldest debits, and
                      // what no debit takes stays current.
                      AgeCase{"CreditOfAnEarlierPeriodStaysCurrent", "DEBJCR", "2023/12/10", 97, "DCurr", -115},
                      AgeCase{"SevenPeriodsBack", "DEBJDR", "2023/08/15", 93, "Dover", 115},
                      // Filed in the current period, whatever its date: current.
                      AgeCase{"BackDatedIntoTheCurrentPeriod", "DEBJCR", "2023/12/10", 100, "DCurr", -115},
                      // The ledger refuses a date outside every period; the branch files it in none.
                      AgeCase{"NoPeriodForTheDate", "DEBJCR", "2020/01/01", 0, "", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DebJournal, CreditJournalPostsTheLedgerWithADebitContraAndCopiesTheRowWithItsTrace) {
  JournalFixture f;
  const auto id = f.Journal("DEBJCR", "J2", "2024/03/05");
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  // Trace 42: the number after the company's last one.
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 42"), 3);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 42 AND GLAccNo = 1000 AND DrCr = 'C' AND Amount = 115 AND AP = 100 "
                                     "AND TxTp = 'DEBJCR' AND DocNo = 'J2' AND Remarks = 'JREF'"),
            1);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 42 AND GLAccNo = 2200 AND DrCr = 'D' AND Amount = 15"), 1);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 42 AND GLAccNo = 4000 AND DrCr = 'D' AND Amount = 100"), 1);
  // Every column is the branch's but the trace.
  EXPECT_EQ(f.HqCount("DEBTxan", "CO = '01' AND Branch = '001' AND Account = 'D100' AND DocNo = 'J2' AND Gltrace = 42 "
                                 "AND TxNo = 77 AND AP = 100 AND Amount = 115 AND VATAmount = 15 AND DrCr = 'C' "
                                 "AND DTOUser = 'CLERK' AND DTOMacID = 'BRMAC' AND GLAccNo = 4000 "
                                 "AND DealRangeDays = 3 AND Reference = 'JREF'"),
            1);
  // Queued for the other trading branches, not for the source nor head office.
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBJCR' AND DocNo = 'J2' AND Status = '0'"), 2);
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBJCR' AND Branch IN ('002','003')"), 2);
}

TEST(DebJournal, DebitJournalTakesItsContraAsACredit) {
  JournalFixture f;
  const auto id = f.Journal("DEBJDR", "J3", "2024/03/05");
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLAccNo = 4000 AND DrCr = 'C' AND Amount = 100"), 1);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLAccNo = 1000 AND DrCr = 'D' AND Amount = 115"), 1);
}

TEST(DebJournal, WithoutAnAccountThereIsNoContraLine) {
  JournalFixture f;
  // Links that balance on their own.
  f.Hq("DELETE FROM GLGTxTpLinks WHERE TxTp = 'DEBJCR';"
       "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
       "('01','DEBJCR',1000,'C','I'),('01','DEBJCR',2200,'D','T'),('01','DEBJCR',4000,'D','E');");
  const auto id = f.Journal("DEBJCR", "J4", "2024/03/05", 0);
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 3);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLAccNo = 4000 AND DrCr = 'D' AND Amount = 100"), 1);
}

TEST(DebJournal, WithoutLedgerPostingTheCopyKeepsTraceZero) {
  JournalFixture f;
  f.ctx.ParamTables.par_CO[20] = "N";
  const auto id = f.Journal("DEBJCR", "J5", "2024/03/05");
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);
  EXPECT_EQ(f.HqCount("DEBTxan", "DocNo = 'J5' AND Gltrace = 0"), 1);
  EXPECT_DOUBLE_EQ(f.Bucket("DCurr"), -115);
}

TEST(DebJournal, CompanyParameter68NQueuesTheJournalForTheSourceBranchOnly) {
  JournalFixture f;
  f.ctx.ParamTables.par_CO[68] = " N ";
  const auto id = f.Journal("DEBJCR", "J6", "2024/03/05");
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBJCR'"), 1);
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBJCR' AND Branch = '001'"), 1);
}

TEST(DebJournal, ASecondRunIsRefusedAndPostsNothingMore) {
  JournalFixture f;
  const auto first = f.Journal("DEBJCR", "J7", "2024/03/05");
  f.RunCycle();
  ASSERT_EQ(f.Status(first), "9") << f.Message(first);
  const auto again = f.AddTrigger("DEBJCR", {{"DocNo", "J7"}, {"Account", "D100"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "5");
  EXPECT_EQ(f.Message(again), "[DEBJCR] - Journal Already Processed : J7");
  EXPECT_EQ(f.HqCount("DEBTxan"), 1);
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 3);
  EXPECT_EQ(f.HqCount("SvrTrig"), 2);
  EXPECT_DOUBLE_EQ(f.Bucket("DCurr"), -115);
}

// A journal the branch stored without its source branch (older rows) is the
// branch's own: it is still read, copied once and refused when sent again
// (without ledger posting, which refuses a blank source branch).
TEST(DebJournal, AJournalWithoutItsSourceBranchIsStillTheBranchs) {
  JournalFixture f;
  f.ctx.ParamTables.par_CO[20] = "N";
  const auto first = f.Journal("DEBJCR", "J8", "2024/03/05");
  f.Branch("UPDATE DEBTxan SET SourceBranch = ''");
  f.RunCycle();
  ASSERT_EQ(f.Status(first), "9") << f.Message(first);
  EXPECT_EQ(f.HqCount("DEBTxan", "DocNo = 'J8' AND Amount = 115"), 1);
  const auto again = f.AddTrigger("DEBJCR", {{"DocNo", "J8"}, {"Account", "D100"}});
  f.RunCycle();
  EXPECT_EQ(f.Message(again), "[DEBJCR] - Journal Already Processed : J8");
  EXPECT_EQ(f.HqCount("DEBTxan"), 1);
}

TEST(DebJournal, AJournalMissingAtTheBranchFails) {
  JournalFixture f;
  const auto id = f.AddTrigger("DEBJCR", {{"DocNo", "J404"}, {"Account", "D100"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "[DEBJCR] - Source Journal not Found : J404");
  EXPECT_EQ(f.HqCount("DEBTxan") + f.HqCount("SvrTrig") + f.HqCount("DEBBalance"), 0);
}

TEST(DebJournal, ALedgerRefusalWritesNothing) {
  JournalFixture f;
  f.Hq("DELETE FROM GLGAccMaster WHERE GLAccNo = 4000");
  const auto id = f.Journal("DEBJCR", "J8", "2024/03/05");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id).rfind("GL Posting Class Error : 80 - ", 0), 0u) << f.Message(id);
  EXPECT_EQ(f.HqCount("DEBTxan") + f.HqCount("SvrTrig") + f.HqCount("DEBBalance") + f.HqCount("GLGAccTxans"), 0);
}

}  // namespace

// The server killed after any commit of a journal (the ledger's trace
// number, the posting, the aged-balance rebuild, the write-back): the next
// delivery leaves HQ as one clean run does.
TEST(DebJournal, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  struct Case {
    const char* name;
    const char* txTp;
    const char* param20;
  };
  const Case cases[] = {
      {"debit journal, ledger", "DEBJDR", "Y"},
      {"credit journal, no ledger", "DEBJCR", "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A debtor row names its ledger trace, drawn from a counter as GLTrace is.
    const std::set<std::string> drawn = {"DEBTxan.Gltrace"};
    qtest::ExpectCompleteAfterACrashAtEveryCommit(
        [&c](ServerFixture& f) {
          SeedJournals(f);
          f.ctx.ParamTables.par_CO[20] = c.param20;
          return qtest::CrashRun::OwnBranch(f, AddJournal(f, c.txTp, "J9", "2024/02/20", 4000, 99));
        },
        drawn);
  }
}
