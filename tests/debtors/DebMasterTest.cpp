// Debtor master, contacts and deals end to end: branch rows and a trigger,
// one cycle, then HQ's rows, the queued triggers and the outcome.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "db/ResultSet.h"
#include "platform/Formats.h"
#include "support/CrashAtCommit.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

using qplat::Q;
using qtest::ServerFixture;

namespace {

// Every column but RecID of the rows a query gives, one line a row.
std::string Rows(const std::string& path, const std::string& sql) {
  // Opens a new connection on every call, so the text is read fresh from the database at path each
  // time it is asked for.
  auto c = qtest::OpenDb(path);
  qdb::ResultSet rs = c->Query(sql);
  std::string out;
  for (; !rs.Eof(); rs.Next()) {
    // Each kept field is written as "Name=value|", for example "Account=D500|Name=Old Name|".
    // RecID is skipped so that an HQ row and a branch row holding the same data give the same text
    // even when their RecIDs differ.
    for (int i = 0; i < rs.FieldCount(); ++i)
      if (!qplat::SameText(rs.Columns()[i], "RecID")) out += rs.Columns()[i] + "=" + rs.FieldAt(i).AsString() + "|";
    // Each row ends with a newline, so an empty result gives "". The order of rows in the query
    // fixes the text, which is why the contact readers below order by PrtySeq.
    out += "\n";
  }
  return out;
}

// Debtor D500 as HQ holds it before the branch sends it again, with two
// contacts.
void SeedMaster(ServerFixture& f) {
  // The tests rely on two seeded values. PrtySeq 7 must survive when the branch sends no contacts.
  // PrtySeq 1 is where the main contact built from the debtor is expected.
  f.Hq("INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType, CreditLimit) "
       "VALUES ('01','001','D500','Old Name','D',100);"
       "INSERT INTO DEBContacts (CO, Branch, Account, PrtySeq, Name) VALUES ('01','001','D500',1,'Old Main'),"
       "('01','001','D500',7,'Old Clerk');");
}

// The branch's newer row of it.
void AddBranchDebtor(ServerFixture& f, const std::string& account = "D500") {
  // Doubling the quote in 'O''Hara Traders' writes one apostrophe in SQL. The MainContact test
  // later expects Telephone '011 555', Telephone2 '011 556' and Fax '011 557' to appear as
  // TelPhone, BizTelPhone1 and Fax.
  f.Branch("INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType, TradeName, BusAddress1, Telephone, "
           "Telephone2, Fax, Email, CellPhone, Status, AccountType, CreditLimit, TermFromValue, MonthEnd, "
           "TravelDistance, Notepad, CreateDate, CreateUser, DTODate, DTOTime, DTOUser, DTOMacID) VALUES ('01','001'," +
           Q(account) + ",'O''Hara Traders','D','OHT','1 Main Rd','011 555','011 556','011 557','oh@ex.com',"
           "'082 555','A','OI',2500.5,30,25,12.75,'note','2024/01/02','CLERK','2024/03/06','14:00:00','CLERK',"
           "'BRMAC')");
}

void AddBranchContacts(ServerFixture& f, int n, const std::string& account = "D500") {
  // Contact i gets PrtySeq i*10, so n = 3 gives 10, 20 and 30. These never equal HQ's seeded 1 and
  // 7, so a replaced set can be told apart from a merged one. The seconds of DTOTime are a single
  // digit, so the time stays well formed only for n up to 9.
  for (int i = 1; i <= n; ++i)
    f.Branch("INSERT INTO DEBContacts (CO, Branch, DebtorType, Account, Title, Name, Surname, Designation, EMail, "
             "SMSOTP, Status, PrtySeq, DTODate, DTOTime, DTOUser, DTOMacID) VALUES ('01','001','D'," +
             Q(account) + ",'Ms','Contact " + std::to_string(i) + "','O''Neil','Buyer','c@ex.com','N','A'," +
             std::to_string(i * 10) + ",'2024/03/05','10:00:0" + std::to_string(i) + "','CLERK','BRMAC')");
}

// The constructor seeds only HQ. Branch rows exist only if a test calls BranchDebtor or
// BranchContacts, so a test that skips them exercises the missing-at-branch paths.
struct MasterFixture : ServerFixture {
  MasterFixture() { SeedMaster(*this); }
  void BranchDebtor(const std::string& account = "D500") { AddBranchDebtor(*this, account); }
  void BranchContacts(int n, const std::string& account = "D500") { AddBranchContacts(*this, n, account); }

  // The four readers differ only in the database path. This lets an HQ result and a branch result
  // of the same query be compared as plain text with EXPECT_EQ.
  std::string HqDebtor() const { return Rows(hqPath, "SELECT * FROM DEBMaster WHERE Account = 'D500'"); }
  std::string BranchDebtorRow() const { return Rows(branchPath, "SELECT * FROM DEBMaster WHERE Account = 'D500'"); }
  std::string HqContacts() const {
    return Rows(hqPath, "SELECT * FROM DEBContacts WHERE Account = 'D500' ORDER BY PrtySeq");
  }
  std::string BranchContactRows() const {
    return Rows(branchPath, "SELECT * FROM DEBContacts WHERE Account = 'D500' ORDER BY PrtySeq");
  }
};

TEST(DebMaster, UploadReplacesTheDebtorAndItsContactsAndQueuesOneSet) {
  MasterFixture f;
  f.BranchDebtor();
  f.BranchContacts(2);
  // AddTrigger returns the trigger's id, which Message and Status read back after RunCycle.
  const auto id = f.AddTrigger("DEBMSA", {{"Account", "D500"}});
  f.RunCycle();
  EXPECT_EQ(f.Message(id), "Debtor Contact Processed Successfully");
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqDebtor(), f.BranchDebtorRow());
  EXPECT_EQ(f.HqContacts(), f.BranchContactRows());
  EXPECT_EQ(f.HqCount("SvrTrig"), 2);
  // Together with the total of 2, this shows the upload is queued for branches 002 and 003 and not
  // for the source branch 001.
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBMSA' AND Account = 'D500' AND Branch IN ('002','003')"), 2);
  // The debtor and its contacts are replaced whole.
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});

  // Sent again: the same rows, and the waiting copies are not doubled.
  const auto again = f.AddTrigger("DEBMSA", {{"Account", "D500"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9") << f.Message(again);
  EXPECT_EQ(f.HqDebtor(), f.BranchDebtorRow());
  EXPECT_EQ(f.HqContacts(), f.BranchContactRows());
  EXPECT_EQ(f.HqCount("SvrTrig"), 2);
}

TEST(DebMaster, AFailedWriteKeepsHqsDebtorAndContacts) {
  MasterFixture f;
  f.BranchDebtor();
  f.BranchContacts(2);
  // Both texts are captured before the cycle, so the later checks cover every column of the old
  // rows, including CreditLimit 100 and both seeded contacts.
  const std::string debtor = f.HqDebtor(), contacts = f.HqContacts();
  // The queued trigger, last in the batch, cannot be written.
  f.Hq("INSERT INTO SvrTrig (Status, CO, Branch, TxTp) VALUES ('9','01','009','DEBMSU');"
       "CREATE UNIQUE INDEX Planted ON SvrTrig (TxTp)");
  // The planted row already holds TxTp DEBMSU, and the planted index makes TxTp unique. Queueing a
  // DEBMSU copy for another branch therefore collides.
  const auto id = f.AddTrigger("DEBMSU", {{"Account", "D500"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_NE(f.Message(id).find("UNIQUE"), std::string::npos) << f.Message(id);
  // The test requires the master, the contacts and the queue to be unchanged together after the
  // failed insert. The SvrTrig count of 1 is the planted row alone.
  EXPECT_EQ(f.HqDebtor(), debtor);
  EXPECT_EQ(f.HqContacts(), contacts);
  EXPECT_EQ(f.HqCount("SvrTrig"), 1);
}

TEST(DebMaster, ParameterSixtyEightNQueuesTheUploadForTheSourceBranchOnly) {
  MasterFixture f;
  // Here a padded " N " is treated as N and queues only for branch 001. In MainContact below, a
  // padded " N " for parameter 74 is not treated as N.
  f.ctx.ParamTables.par_CO[68] = " N ";
  f.BranchDebtor();
  f.BranchContacts(1);
  const auto id = f.AddTrigger("DEBMSA", {{"Account", "D500"}});
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("SvrTrig"), 1);
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBMSA' AND Branch = '001'"), 1);
}

// name labels the case in failure output and in the generated test names. param74 goes into
// par_CO[74]. smsOtp is the SMSOTP value expected on the main contact.
struct OtpCase {
  const char* name;
  const char* param74;
  const char* smsOtp;
};
// gtest calls this PrintTo, so a failing case is shown by its name rather than as raw bytes.
void PrintTo(const OtpCase& c, std::ostream* os) { *os << c.name; }

class MainContact : public ::testing::TestWithParam<OtpCase> {};

// Without branch contacts the main contact the master step wrote stays; the
// contacts step then ends the trigger "5".
TEST_P(MainContact, IsWrittenFromTheDebtorWithTheOneTimePinOfParameter74) {
  const OtpCase& c = GetParam();
  MasterFixture f;
  f.ctx.ParamTables.par_CO[74] = c.param74;
  f.BranchDebtor();
  const auto id = f.AddTrigger("DEBMSA", {{"Account", "D500"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "NO Contact Data Found");
  // The main contact is built from the debtor's fields: Name from Name, TelPhone from Telephone,
  // BizTelPhone1 from Telephone2, along with Fax, Email and CellPhone. It is written at PrtySeq 1
  // with Title MAIN.
  EXPECT_EQ(f.HqCount("DEBContacts", "Account = 'D500' AND PrtySeq = 1 AND Title = 'MAIN' AND "
                                     "Designation = 'MAIN ACCOUNT' AND Name = 'O''Hara Traders' AND "
                                     "BizTelPhone1 = '011 556' AND TelPhone = '011 555' AND Fax = '011 557' AND "
                                     "EMail = 'oh@ex.com' AND CellPhone = '082 555' AND Status = 'A' AND "
                                     "SMSOTP = " + Q(c.smsOtp)),
            1);
  EXPECT_EQ(f.HqCount("DEBContacts", "Account = 'D500' AND PrtySeq = 7"), 1);  // untouched
  EXPECT_EQ(f.HqCount("DEBMaster", "Account = 'D500' AND Name = 'O''Hara Traders'"), 1);
  // Two DEBMSA copies are queued even though the trigger itself ends "5" at the contacts step.
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBMSA'"), 2);
}

// Each instantiation is named from OtpCase::name, so those names must be valid gtest identifiers.
INSTANTIATE_TEST_SUITE_P(Debtors, MainContact,
                         ::testing::Values(OtpCase{"ExactlyNKeepsTheDefault", "N", "N"},
                                           OtpCase{"PaddedNIsNotN", " N ", "Y"}, OtpCase{"Blank", "", "Y"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DebMaster, ADebtorMissingAtTheBranchFailsAndLeavesHqAlone) {
  MasterFixture f;
  // No BranchDebtor call is made, so the branch has no D500 row and the master step fails before
  // HQ changes.
  const std::string debtor = f.HqDebtor(), contacts = f.HqContacts();
  const auto id = f.AddTrigger("DEBMSA", {{"Account", "D500"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "NO DebMaster Record Found");
  EXPECT_EQ(f.HqDebtor(), debtor);
  EXPECT_EQ(f.HqContacts(), contacts);
  EXPECT_EQ(f.HqCount("SvrTrig"), 0);
}

TEST(DebMasterDelete, ADebtorWithTransactionsIsRetiredAndTheDeleteQueued) {
  MasterFixture f;
  // A D500 transaction at HQ makes the delete retire the debtor instead of removing it.
  f.Hq("INSERT INTO DEBTxan (CO, Branch, Account, TxTp, DocNo, Amount) VALUES ('01','001','D500','POSASL','1',5)");
  f.BranchContacts(1);
  const auto id = f.AddTrigger("DEBMSD", {{"Account", "D500"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  // The retired row carries server stamps (HQSVR and ctx.MacID), not the branch's CLERK and BRMAC.
  EXPECT_EQ(f.HqCount("DEBMaster", "Account = 'D500' AND Status = 'X' AND DTODate = '2024/03/07' AND "
                                   "DTOTime = '09:05:03' AND DTOUser = 'HQSVR' AND DTOMacID = " + Q(f.ctx.MacID)),
            1);
  EXPECT_EQ(f.HqCount("SvrTrig"), 2);
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBMSD' AND Branch IN ('002','003')"), 2);
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
}

TEST(DebMasterDelete, ADebtorWithoutTransactionsIsDeleted) {
  MasterFixture f;
  const auto id = f.AddTrigger("DEBMSD", {{"Account", "D500"}});
  f.RunCycle();
  EXPECT_EQ(f.HqCount("DEBMaster", "Account = 'D500'"), 0);
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBMSD'"), 2);
  // The branch holds no contacts of the deleted debtor: the contacts step
  // ends the trigger.
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "NO Contact Data Found");
}

// Another branch posts the debtor's first transaction after the delete
// counted none: the debtor stays, retired as one with transactions.
TEST(DebMasterDelete, ATransactionPostedAfterTheCountKeepsTheDebtor) {
  MasterFixture f;
  f.BranchContacts(1);
  bool posted = false;
  // The hook runs before each HQ batch. It fires once, on the first batch that contains "DELETE
  // FROM DEBMaster". It inserts a transaction through a separate connection, after the delete has
  // counted none and before that batch runs.
  f.ctx.BeforeHqBatch = [&](const std::string& batch) {
    if (posted || batch.find("DELETE FROM DEBMaster") == std::string::npos) return;
    posted = true;
    qtest::Exec(f.hqPath, "INSERT INTO DEBTxan (CO, Branch, Account, SourceBranch, TxTp, DocNo, Amount) VALUES "
                          "('01','001','D500','002','POSASL','9',5)");
  };
  const auto id = f.AddTrigger("DEBMSD", {{"Account", "D500"}});
  f.RunCycle();
  // Without this guard the test could pass without the hook ever firing, leaving the race
  // untested.
  ASSERT_TRUE(posted);
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  // Status 'X' requires that the batch's delete does not remove a debtor that has a transaction by
  // the time the batch runs.
  EXPECT_EQ(f.HqCount("DEBMaster", "Account = 'D500' AND Status = 'X' AND DTOUser = 'HQSVR'"), 1);
  EXPECT_EQ(f.HqCount("DEBTxan", "Account = 'D500'"), 1);
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBMSD' AND Branch IN ('002','003')"), 2);
  // The hook is cleared so the redelivery check runs its batches without it.
  f.ctx.BeforeHqBatch = nullptr;
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
}

TEST(DebMasterDelete, ADebtorHqLacksStillQueuesTheDelete) {
  MasterFixture f;
  // D777 exists only as a branch contact. Neither master holds it, yet the delete still ends "9"
  // and queues two copies.
  f.BranchContacts(1, "D777");
  const auto id = f.AddTrigger("DEBMSD", {{"Account", "D777"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("DEBMaster", "Account = 'D777'"), 0);
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBMSD' AND Account = 'D777'"), 2);
}

TEST(DebContact, ContactsAreReplacedByExactlyTheBranchsAndQueued) {
  MasterFixture f;
  f.BranchContacts(3);
  const auto id = f.AddTrigger("DEBACT", {{"Account", "D500"}});
  f.RunCycle();
  EXPECT_EQ(f.Message(id), "Debtor Contact Processed Successfully");
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqContacts(), f.BranchContactRows());
  EXPECT_EQ(f.HqCount("DEBContacts", "Account = 'D500' AND PrtySeq IN (10, 20, 30) AND DTOUser = 'CLERK'"), 3);
  EXPECT_EQ(f.HqCount("DEBContacts", "Surname = 'O''Neil'"), 3);
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBACT' AND Branch IN ('002','003')"), 2);
  EXPECT_EQ(f.HqCount("SvrTrig"), 2);
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
}

TEST(DebContact, NoBranchContactsFailsAndLeavesHqAlone) {
  MasterFixture f;
  const std::string contacts = f.HqContacts();
  const auto id = f.AddTrigger("DEBACT", {{"Account", "D500"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "NO Contact Data Found");
  EXPECT_EQ(f.HqContacts(), contacts);
  EXPECT_EQ(f.HqCount("SvrTrig"), 0);
}

// Deals -----------------------------------------------------------------------

struct DealFixture : ServerFixture {
  // PriceIncl is price*1.15, formatted by FloatToStr, so price 80 gives roughly 92. LinkCode is
  // empty and DealNo defaults to 12.
  void BranchDeal(double price, int dealNo = 12) {
    Branch("INSERT INTO DEBDeals (CO, Branch, DealNo, DebtorType, Account, Name, StockCode, LinkCode, Description1, "
           "PriceExcl, PriceIncl, FromDate, ToDate, DealRangeDays, MinimumBuy, CreatedDate, CreatedUser, DTODate, "
           "DTOTime, DTOUser, DTOMacID) VALUES ('01','001'," +
           std::to_string(dealNo) + ",'D','D500','O''Hara','HAM','', 'Hammer deal'," + qplat::FloatToStr(price) +
           "," + qplat::FloatToStr(price * 1.15) +
           ",'2024/03/01','2024/03/31',30,2,'2024/02/28','CLERK','2024/03/06','15:00:00','CLERK','BRMAC')");
  }
  int64_t Deal(const std::string& txTp) {
    return AddTrigger(txTp, {{"Account", "D500"}, {"StockCode", "HAM"}, {"LinkCode", ""}});
  }
};

TEST(DebDeal, AnUpdateOfADealHqLacksInsertsItWithTheBranchsNumber) {
  DealFixture f;
  f.BranchDeal(80);
  const auto id = f.Deal("DEBDLU");
  f.RunCycle();
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  EXPECT_EQ(f.Status(id), "9");
  // Both whole tables are compared, so the inserted HQ deal keeps the branch's DealNo 12.
  EXPECT_EQ(Rows(f.hqPath, "SELECT * FROM DEBDeals"), Rows(f.branchPath, "SELECT * FROM DEBDeals"));
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBDLU' AND StockCode = 'HAM' AND Branch IN ('002','003')"), 2);
  qtest::ExpectRedeliveryChangesNothing(f, id);
}

TEST(DebDeal, AnUpdateOfAKnownDealChangesAllButItsKeysAndNumber) {
  DealFixture f;
  f.Hq("INSERT INTO DEBDeals (CO, Branch, DealNo, Account, StockCode, LinkCode, PriceExcl, Name) "
       "VALUES ('01','001',5,'D500','HAM','',99,'Old')");
  f.BranchDeal(70, 12);
  const auto id = f.Deal("DEBDLU");
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("DEBDeals"), 1);
  // HQ's deal 5 takes the branch's price 70 and the other values, but keeps DealNo 5. The count of
  // 1 shows that no second deal was added.
  EXPECT_EQ(f.HqCount("DEBDeals", "DealNo = 5 AND PriceExcl = 70 AND Name = 'O''Hara' AND DealRangeDays = 30 AND "
                                  "ToDate = '2024/03/31' AND DTOUser = 'CLERK' AND MinimumBuy = 2"),
            1);
}

TEST(DebDeal, ParameterSixtyEightNQueuesAnUpsertForTheSourceBranchOnly) {
  DealFixture f;
  f.ctx.ParamTables.par_CO[68] = "N";
  f.BranchDeal(80);
  const auto id = f.Deal("DEBDLA");
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("SvrTrig"), 1);
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBDLA' AND Branch = '001'"), 1);
}

TEST(DebDeal, ADeleteRemovesTheDealAndIsQueuedForEveryOtherBranch) {
  DealFixture f;
  // Parameter 68 is N, yet the delete is still queued for 002 and 003. Unlike the upsert, the
  // delete does not follow parameter 68.
  f.ctx.ParamTables.par_CO[68] = "N";
  f.Hq("INSERT INTO DEBDeals (CO, Branch, DealNo, Account, StockCode, LinkCode) VALUES ('01','001',5,'D500','HAM',''),"
       "('01','001',6,'D500','NAIL','')");
  const auto id = f.Deal("DEBDLD");
  f.RunCycle();
  EXPECT_EQ(f.Message(id), "Debtor Deal Deleted Successfully");
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqCount("DEBDeals"), 1);
  // NAIL shares the account but not the StockCode, so only the HAM deal is removed.
  EXPECT_EQ(f.HqCount("DEBDeals", "StockCode = 'NAIL'"), 1);
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBDLD' AND Branch IN ('002','003')"), 2);
}

TEST(DebDeal, ADeleteOfADealHqLacksStillEndsDoneAndQueues) {
  DealFixture f;
  const auto id = f.Deal("DEBDLD");
  f.RunCycle();
  EXPECT_EQ(f.Message(id), "Debtor Deal Deleted Successfully");
  EXPECT_EQ(f.Status(id), "9");
  // A delete of a deal HQ never held still ends "9" and is still queued.
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'DEBDLD'"), 2);
}

TEST(DebDeal, ADealMissingAtTheBranchFailsAndQueuesNothing) {
  DealFixture f;
  const auto id = f.Deal("DEBDLA");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "NO DEBDEALS Record Found");
  // One sum checks that neither a queued trigger nor an inserted deal was written.
  EXPECT_EQ(f.HqCount("SvrTrig") + f.HqCount("DEBDeals"), 0);
}

}  // namespace

// The server killed after any commit of a debtor master's trigger (the
// master, then its contacts, then the write-back): the next delivery leaves
// HQ as one clean run does, for an upload, a retirement and a delete.
TEST(DebMaster, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  struct Case {
    const char* name;
    const char* txTp;
    bool transactions;  // the debtor has some at HQ
    int contacts;       // at the branch
    const char* cleanStatus;
  };
  // With no branch contacts, the contacts step ends a clean delete without transactions at "5".
  // The other two cases end "9".
  const Case cases[] = {
      {"upload", "DEBMSA", false, 2, "9"},
      {"delete of a debtor with transactions", "DEBMSD", true, 1, "9"},
      // The contacts step finds none of the deleted debtor's.
      {"delete of a debtor without transactions", "DEBMSD", false, 0, "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qtest::ExpectCompleteAfterACrashAtEveryCommit([&c](ServerFixture& f) {
      SeedMaster(f);
      // c.txTp is a const char*, so comparing against std::string compares text. Comparing two
      // const char* values with == would compare pointers.
      if (c.txTp == std::string("DEBMSA")) AddBranchDebtor(f);
      AddBranchContacts(f, c.contacts);
      if (c.transactions)
        f.Hq("INSERT INTO DEBTxan (CO, Branch, Account, TxTp, DocNo, Amount) VALUES ('01','001','D500','POSASL','1',5)");
      // Each setup seeds the fixture it is given and returns the run built from its trigger.
      qtest::CrashRun run = qtest::CrashRun::OwnBranch(f, f.AddTrigger(c.txTp, {{"Account", "D500"}}));
      // cleanStatus is the status an uninterrupted run ends with, and the recovered delivery must
      // match it.
      run.cleanStatus = c.cleanStatus;
      return run;
    });
  }
}
