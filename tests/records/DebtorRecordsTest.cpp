// The debtor records: master and contacts, ledger rows and allocations, and
// the period balance that adds one transaction's ageing to the stored row.
// Statements run on a real SQLite HQ database; the texts SQL Server receives
// are compared whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db/DbError.h"
#include "platform/Clock.h"
#include "records/HqTap.h"
#include "records/RecordCases.h"
#include "records/RecordFixture.h"
#include "records/RecordValues.h"
#include "records/vtDebBalance.h"
#include "records/vtDebContacts.h"
#include "records/vtDebMaster.h"
#include "records/vtDebTxan.h"
#include "records/vtDebTxanDetail.h"
#include "shell/SysGen.h"
#include "support/TestDb.h"

using namespace qrec;
using rectest::Case;
using rectest::InsertedValue;
using rectest::RunCases;

namespace {

// Adds nothing to the shared fixture; the builders below are free functions.
class DebtorRecords : public rectest::RecordTest {};

// ---- Master -------------------------------------------------------------------

TDebMaster ValidMaster() {
  // The four fields the master checks. Every other field keeps what Prepare gave it.
  TDebMaster m;
  m.Prepare();
  m.CO = "01";
  m.Branch = "002";
  m.Account = "ACC1";
  m.Name = "Acme";
  return m;
}

TEST_F(DebtorRecords, MasterReportsTheLastFailure) {
  // A company of one blank and a name of two blanks count as blank. With branch and account both
  // blank, 3 is reported, and with company and name blank, 4: the last failing check is the one
  // returned.
  RunCases<TDebMaster>(ValidMaster, {
      {"company", [](auto& r) { r.CO = " "; }, "1 - Company Code is Blank"},
      {"branch", [](auto& r) { r.Branch = ""; }, "2 - Branch Code is Blank"},
      {"account", [](auto& r) { r.Account = ""; }, "3 - Debtor Account Code is Blank"},
      {"name", [](auto& r) { r.Name = "  "; }, "4 - Debtors Name is Blank"},
      {"branch and account", [](auto& r) { r.Branch = r.Account = ""; }, "3 - Debtor Account Code is Blank"},
      {"company and name", [](auto& r) { r.CO = r.Name = ""; }, "4 - Debtors Name is Blank"},
  });
}

TEST_F(DebtorRecords, MasterFillsTheChangeStampEvenWhenFailing) {
  // A prepared master with nothing set fails its last check, the name. Even so, GenerateSQL has
  // filled the change stamp: the fixture's date and time, and SYSTEM for user and machine id. The
  // create stamp is left empty.
  TDebMaster failing;
  failing.Prepare();
  EXPECT_EQ(failing.GenerateSQL(), "4 - Debtors Name is Blank");
  EXPECT_EQ(failing.DTODate, "2024/03/07");
  EXPECT_EQ(failing.DTOTime, "09:05:03");
  EXPECT_EQ(failing.DTOUser, "SYSTEM");
  EXPECT_EQ(failing.DTOMacID, "SYSTEM");
  EXPECT_EQ(failing.CreateDate, "") << "the create stamp is the branch's";

  // Stamp values the caller gives are kept rather than replaced by SYSTEM, and CreateUser is still
  // written empty.
  TDebMaster given = ValidMaster();
  given.DTOUser = "CLERK";
  given.DTOMacID = "AA-BB";
  ASSERT_EQ(given.GenerateSQL(), "0");
  EXPECT_EQ(InsertedValue<TDebMaster>(given.ReturnSQL(), "DTOUser"), "'CLERK'");
  EXPECT_EQ(InsertedValue<TDebMaster>(given.ReturnSQL(), "DTOMacID"), "'AA-BB'");
  EXPECT_EQ(InsertedValue<TDebMaster>(given.ReturnSQL(), "CreateUser"), "''");
}

// Each text is cut to its column width before its quotes are doubled, so a quote that survives the
// cut becomes two. The name of 49 A, a quote and B is 51 characters; it is cut to 50 ending in the
// quote, then written as 49 A followed by ''. The Notepad is not cut: all 5000 N and its quote are
// written.
TEST_F(DebtorRecords, MasterCutsEachTextToItsWidthButTheNotepad) {
  TDebMaster m = ValidMaster();
  // Reason is cut from 300 to 250 characters.
  m.Reason = std::string(300, 'R');
  m.Notepad = std::string(5000, 'N') + "'";
  m.Name = std::string(49, 'A') + "'B";  // the cut keeps the quote, then doubles it
  // One-character columns keep only the first character: DX becomes D and, further down, YN
  // becomes Y.
  m.DebtorType = "DX";
  // Website is cut from 1030 to 1024 characters.
  m.Website = std::string(1030, 'w');
  m.CostPlusCode = "YN";
  // BEESAccountId is cut from 60 to 50 characters.
  m.BEESAccountId = std::string(60, 'b');
  m.StokvelPswd = -12;
  m.CreditLimit = 2500.75;
  ASSERT_EQ(m.GenerateSQL(), "0");
  const std::string sql = m.ReturnSQL();
  // The column list uses spellings such as [COstPlusCode] and [BeesAccountID], yet InsertedValue
  // is asked for CostPlusCode and BEESAccountId and finds them, so its name match ignores case.
  EXPECT_EQ(sql.rfind("INSERT INTO DEBMaster ( [CO], [Branch], [Account], [DebtorType], [Name], ", 0), 0u);
  EXPECT_NE(sql.find("[COstPlusCode], [CityCode]"), std::string::npos);
  EXPECT_NE(sql.find("[BeesAccountID], [Channel]"), std::string::npos);
  EXPECT_NE(sql.find("[Quenlor_API_Branch] ) VALUES ( "), std::string::npos);
  EXPECT_EQ(InsertedValue<TDebMaster>(sql, "Reason"), "'" + std::string(250, 'R') + "'");
  EXPECT_EQ(InsertedValue<TDebMaster>(sql, "Notepad"), "'" + std::string(5000, 'N') + "'''");
  EXPECT_EQ(InsertedValue<TDebMaster>(sql, "Name"), "'" + std::string(49, 'A') + "'''");
  EXPECT_EQ(InsertedValue<TDebMaster>(sql, "DebtorType"), "'D'");
  EXPECT_EQ(InsertedValue<TDebMaster>(sql, "Website"), "'" + std::string(1024, 'w') + "'");
  EXPECT_EQ(InsertedValue<TDebMaster>(sql, "CostPlusCode"), "'Y'");
  EXPECT_EQ(InsertedValue<TDebMaster>(sql, "BEESAccountId"), "'" + std::string(50, 'b') + "'");
  // BEESInd was never set and is written as N.
  EXPECT_EQ(InsertedValue<TDebMaster>(sql, "BEESInd"), "'N'");
  EXPECT_EQ(InsertedValue<TDebMaster>(sql, "StokvelPswd"), "'-12'");
  EXPECT_EQ(InsertedValue<TDebMaster>(sql, "CreditLimit"), "'2500.75'");
  // The INSERT for the master carries 143 values.
  EXPECT_EQ(rectest::InsertedValues(sql).size(), 143u);
}

// ---- Contacts -----------------------------------------------------------------

TDebContacts Contact(int seq, const std::string& name) {
  // PrtySeq is part of a contact's key, so two sequence numbers of one account are two contacts,
  // as the run test shows.
  TDebContacts c;
  c.Prepare();
  c.CO = "01";
  c.Branch = "002";
  c.Account = "ACC1";
  c.PrtySeq = seq;
  c.Name = name;
  return c;
}

TEST_F(DebtorRecords, ContactReportsTheLastFailureAndFillsItsStamp) {
  // Only company and branch are tested, so a blank account still passes. With both blank, the
  // branch's 2 is reported. The failing contact below still gets its stamp, with a machine id of
  // zeros rather than the master's SYSTEM.
  RunCases<TDebContacts>([] { return Contact(0, "Ann"); },
                         {
                             {"company", [](auto& r) { r.CO = ""; }, "1 - Company Code is Blank"},
                             {"branch", [](auto& r) { r.Branch = " "; }, "2 - Branch Code is Blank"},
                             {"company and branch", [](auto& r) { r.CO = r.Branch = ""; }, "2 - Branch Code is Blank"},
                             {"account is not tested", [](auto& r) { r.Account = ""; }, "0"},
                         });
  TDebContacts failing;
  failing.Prepare();
  EXPECT_EQ(failing.GenerateSQL(), "2 - Branch Code is Blank");
  EXPECT_EQ(failing.DTODate, "2024/03/07");
  EXPECT_EQ(failing.DTOTime, "09:05:03");
  EXPECT_EQ(failing.DTOUser, "SYSTEM");
  EXPECT_EQ(failing.DTOMacID, "0000000000");
}

TEST_F(DebtorRecords, ContactRunTwiceLeavesOneUpdatedRow) {
  TDebContacts first = Contact(0, "Ann");
  first.EMail = "ann@example.com";
  Run(first);
  // Moving the clock a day shows that the second run rewrote the stamp.
  qplat::Clock::Instance().SetFixed("2024/03/08", "10:00:00");
  TDebContacts second = Contact(0, "Anne");
  second.Status = "I";
  second.DebtorType = "C";
  second.TelPhone = "011 555";
  // The second run finds the row by CO, Branch, Account and PrtySeq and updates it rather than
  // adding a second row.
  Run(second);

  auto rows = Rows("SELECT * FROM DEBContacts");
  ASSERT_EQ(rows.RecordCount(), 1u);
  EXPECT_EQ(rows["Name"].AsString(), "Anne");
  EXPECT_EQ(rows["Status"].AsString(), "I");
  EXPECT_EQ(rows["DebtorType"].AsString(), "C");
  EXPECT_EQ(rows["TelPhone"].AsString(), "011 555");
  EXPECT_EQ(rows["EMail"].AsString(), "") << "every non-key column is rewritten";
  EXPECT_EQ(rows["DTODate"].AsString(), "2024/03/08");
  EXPECT_EQ(rows["DTOTime"].AsString(), "10:00:00");
  EXPECT_EQ(rows["Account"].AsString(), "ACC1");

  // Another sequence number of the same account is another contact.
  TDebContacts other = Contact(1, "Bob");
  // PrtySeq 1 adds its own row and leaves Anne's row as it was.
  Run(other);
  EXPECT_EQ(Rows("SELECT * FROM DEBContacts").RecordCount(), 2u);
  EXPECT_EQ(Rows("SELECT Name FROM DEBContacts WHERE PrtySeq = 0")["Name"].AsString(), "Anne");
}

// The upsert is one statement. IF EXISTS looks the key up under UPDLOCK and HOLDLOCK, which in SQL
// Server hold the lock until the transaction ends, so no other writer can add the row between the
// look-up and the write. Then UPDATE sets every column except the company, branch and account, or
// INSERT adds the row. The two column lists come in different orders.
TEST_F(DebtorRecords, ContactUpsertAsTheServerReceivesIt) {
  TDebContacts c = Contact(1, "O'Brien");
  c.Surname = "Smith";
  c.EMail = "a@b.c";
  c.TelPhone = "011";
  ASSERT_EQ(c.GenerateSQL(), "0");
  // The same key clause ends both the look-up and the UPDATE.
  const std::string key = " WHERE [CO] = '01' AND [Branch] = '002' AND [Account] = 'ACC1' AND [PrtySeq] = '1'";
  EXPECT_EQ(c.ReturnSQL(),
            "IF EXISTS ( SELECT [RecID] FROM DEBContacts WITH (UPDLOCK, HOLDLOCK)" + key + " ) "
            "UPDATE DEBContacts SET [DebtorType] = 'D',[Title] = '',[Name] = 'O''Brien',[Surname] = 'Smith',"
            "[Birthday] = '',[Designation] = '',[ResTelCode1] = '',[ResTelPhone1] = '',[ResTelCode2] = '',"
            "[ResTelPhone2] = '',[BizTelCode1] = '',[BizTelPhone1] = '',[BizFaxCode1] = '',[BizFax] = '',"
            "[CellPhone] = '',[Telphone] = '011',[Fax] = '',[Department] = '',[Email] = 'a@b.c',[Website] = '',"
            "[MailStmt] = 'N',[MailInv] = 'N',[MailOTP] = 'N',[SMSOTP] = 'N',[Status] = 'A',[PrtySeq] = '1',"
            "[SMSTxans] = 'N',[SMSMarketing] = 'N',[DTODate] = '2024/03/07',[DTOTime] = '09:05:03',"
            "[DTOUser] = 'SYSTEM',[DTOMacID] = '0000000000'" +
                key +
                " ELSE INSERT INTO DEBContacts ( [CO], [Branch], [DebtorType], [Account], [Title], [Name], "
                "[Surname], [Birthday], [Designation], [ResTelCode1], [ResTelPhone1], [ResTelCode2], "
                "[ResTelPhone2], [BizTelCode1], [BizTelPhone1], [CellPhone], [BizFaxCode1], [BizFax], "
                "[Department], [EMail], [Website], [DTODate], [DTOTime], [DTOUser], [DTOMacID], [TelPhone], "
                "[Fax], [MailStmt], [MailInv], [MailOTP], [SMSOTP], [Status], [PrtySeq], [SMSTxans], "
                "[SMSMarketing] ) VALUES ( '01','002','D','ACC1','','O''Brien','Smith','','','','','','','','',"
                "'','','','','a@b.c','','2024/03/07','09:05:03','SYSTEM','0000000000','011','','N','N','N','N',"
                "'A','1','N','N')");
}

// ---- Ledger row ---------------------------------------------------------------

TDebTxan ValidTxan() {
  // A passing ledger row. The stamp and PostingDate are left for GenerateSQL to fill.
  TDebTxan d;
  d.Prepare();
  d.CO = "01";
  d.Branch = "002";
  d.Account = "ACC1";
  d.TranDate = "2024/03/07";
  d.AP = 202403;
  d.TxTp = "POSASL";
  d.DocNo = "S1";
  d.Amount = 115;
  d.DrCr = "D";
  return d;
}

TEST_F(DebtorRecords, LedgerRowReportsTheLastFailure) {
  // The checks run 1 to 8 in order, so amount and side both failing report the side's 8. The
  // document number is not checked, and a negative amount passes.
  RunCases<TDebTxan>(ValidTxan, {
      {"company", [](auto& r) { r.CO = ""; }, "1 - Company Code is Blank"},
      {"branch", [](auto& r) { r.Branch = ""; }, "2 - Branch Code is Blank"},
      {"account", [](auto& r) { r.Account = " "; }, "3 - Debtor Account Code is Blank"},
      {"date", [](auto& r) { r.TranDate = ""; }, "4 - Transaction Date is Blank"},
      {"period", [](auto& r) { r.AP = 0; }, "5 - Accounting Period is Blank"},
      {"type", [](auto& r) { r.TxTp = ""; }, "6 - Transaction Type is Blank"},
      {"amount", [](auto& r) { r.Amount = 0; }, "7 - The Transaction Amount is Zero"},
      {"side", [](auto& r) { r.DrCr = ""; }, "8 - Debit/Credit Indicator is Blank"},
      {"amount and side", [](auto& r) { r.Amount = 0; r.DrCr = ""; }, "8 - Debit/Credit Indicator is Blank"},
      {"negative amount", [](auto& r) { r.Amount = -115; }, "0"},
      {"number is not tested", [](auto& r) { r.DocNo = ""; }, "0"},
  });
}

TEST_F(DebtorRecords, LedgerRowFillsPostingDateAndStampAndIgnoresForceInsert) {
  TDebTxan d = ValidTxan();
  // The amount is written as '-115', and a blank PostingDate takes the transaction date.
  d.Amount = -115;
  ASSERT_EQ(d.GenerateSQL(), "0");
  const std::string sql = d.ReturnSQL();
  EXPECT_EQ(sql.rfind("INSERT INTO DEBTxan ( [CO], [Branch], [DebtorType], [Account], ", 0), 0u);
  EXPECT_EQ(InsertedValue<TDebTxan>(sql, "PostingDate"), "'2024/03/07'");
  EXPECT_EQ(InsertedValue<TDebTxan>(sql, "Amount"), "'-115'");
  EXPECT_EQ(InsertedValue<TDebTxan>(sql, "DTODate"), "'2024/03/07'");
  EXPECT_EQ(InsertedValue<TDebTxan>(sql, "DTOTime"), "'09:05:03'");
  EXPECT_EQ(InsertedValue<TDebTxan>(sql, "DTOUser"), "'SYSTEM'");
  EXPECT_EQ(InsertedValue<TDebTxan>(sql, "DTOMacID"), "'0000000000'");
  EXPECT_EQ(rectest::InsertedValues(sql).size(), 57u);

  // ForceInsert set true or false yields the same INSERT text, character for character.
  for (bool force : {true, false}) {
    TDebTxan again = ValidTxan();
    again.Amount = -115;
    again.ForceInsert = force;
    ASSERT_EQ(again.GenerateSQL(), "0");
    EXPECT_EQ(again.ReturnSQL(), sql) << force;
  }

  TDebTxan given = ValidTxan();
  given.PostingDate = "2024/02/29";
  // This record fails its checks, but PostingDate is still copied from TranDate and the machine id
  // still gets its default of zeros.
  TDebTxan failing;
  failing.Prepare();
  failing.TranDate = "2024/01/31";
  ASSERT_EQ(given.GenerateSQL(), "0");
  EXPECT_EQ(InsertedValue<TDebTxan>(given.ReturnSQL(), "PostingDate"), "'2024/02/29'");
  EXPECT_NE(failing.GenerateSQL(), "0");
  EXPECT_EQ(failing.PostingDate, "2024/01/31") << "filled whether or not a test failed";
  EXPECT_EQ(failing.DTOMacID, "0000000000");
}

// ---- Allocation ---------------------------------------------------------------

// A receipt allocated to the sale it settles.
TDebTxanDetail Allocation() {
  // A receipt R1, the source, allocated to the sale S1, the target, on the credit side.
  TDebTxanDetail a;
  a.Prepare();
  a.CO = "01";
  a.Branch = "002";
  a.Account = "ACC1";
  a.SourceBranch = "003";
  a.TranDate = "2024/03/07";
  a.SourceTxTp = "DEBPMT";
  a.SourceDocNo = "R1";
  a.TxTp = "POSASL";
  a.DocNo = "S1";
  a.Details = "Receipt";
  a.Amount = 150.5;
  a.DrCr = "C";
  a.Status = "A";
  a.GLTrace = 77;
  a.DocDate = "2024/03/01";
  return a;
}

TEST_F(DebtorRecords, AllocationWritesItselfAndItsMirrorWithTheKeysSwapped) {
  TDebTxanDetail a = Allocation();
  a.VATAmount = -19.63;
  // One Run writes two rows. The first is the allocation. The second is a mirror with the source
  // and target type and number swapped and the side flipped from C to D. Amount and VAT keep their
  // signs on both rows, and the branch and trace are copied.
  Run(a);
  // Ordering by RecID puts the record's own row before its mirror.
  auto rows = Rows("SELECT * FROM DebTxanDetail ORDER BY RecID");
  ASSERT_EQ(rows.RecordCount(), 2u);
  const struct {
    const char *sourceTxTp, *sourceDocNo, *txTp, *docNo, *drCr;
  } want[] = {{"DEBPMT", "R1", "POSASL", "S1", "C"}, {"POSASL", "S1", "DEBPMT", "R1", "D"}};
  for (const auto& w : want) {
    SCOPED_TRACE(w.drCr);
    EXPECT_EQ(rows["SourceTxTp"].AsString(), w.sourceTxTp);
    EXPECT_EQ(rows["SourceDocNo"].AsString(), w.sourceDocNo);
    EXPECT_EQ(rows["TxTp"].AsString(), w.txTp);
    EXPECT_EQ(rows["DocNo"].AsString(), w.docNo);
    EXPECT_EQ(rows["DrCr"].AsString(), w.drCr);
    EXPECT_EQ(rows["Amount"].AsFloat(), 150.5) << "the same sign on both sides";
    EXPECT_EQ(rows["VATAmount"].AsFloat(), -19.63);
    EXPECT_EQ(rows["SourceBranch"].AsString(), "003");
    EXPECT_EQ(rows["GLTrace"].AsInteger(), 77);
    rows.Next();
  }
  // The record itself is left as the caller set it.
  EXPECT_EQ(a.TxTp, "POSASL");
  EXPECT_EQ(a.DrCr, "C");
}

TEST_F(DebtorRecords, AllocationMirrorSideIsDebitOnlyForAnExactCredit) {
  const struct {
    const char *side, *mirror;
  } cases[] = {{"C", "D"}, {"D", "C"}, {"c", "C"}, {"", "C"}, {" C", "C"}, {"X", "C"}};
  for (const auto& c : cases) {
    TDebTxanDetail a = Allocation();
    a.DrCr = c.side;
    ASSERT_EQ(a.GenerateSQL(), "0");
    const std::string sql = a.ReturnSQL();
    // The two statements are joined by the 3 characters ;\r\n, so the mirror is everything after
    // that separator.
    const std::string mirror = sql.substr(sql.find(";\r\n") + 3);
    EXPECT_EQ(InsertedValue<TDebTxanDetail>(mirror, "DrCr"), std::string("'") + c.mirror + "'") << c.side;
  }
}

TEST_F(DebtorRecords, AllocationReportsTheLastFailureAndFillsItsStamp) {
  // The order here is source number 4, source type 5, number 6, type 7, amount 8; with amount and
  // company both blank, 8 is reported. SourceBranch and DrCr are not tested, so a blank side
  // passes and, as above, mirrors as C.
  RunCases<TDebTxanDetail>(Allocation, {
      {"company", [](auto& r) { r.CO = ""; }, "1 - Company Code is Blank"},
      {"branch", [](auto& r) { r.Branch = ""; }, "2 - Branch Code is Blank"},
      {"account", [](auto& r) { r.Account = ""; }, "3 - Debtor Account Code is Blank"},
      {"source number", [](auto& r) { r.SourceDocNo = ""; }, "4 - Source Document Number is Blank"},
      {"source type", [](auto& r) { r.SourceTxTp = " "; }, "5 - Source Txan Type is Blank"},
      {"number", [](auto& r) { r.DocNo = ""; }, "6 - Document Number is Blank"},
      {"type", [](auto& r) { r.TxTp = ""; }, "7 - Transaction Type is Blank"},
      {"amount", [](auto& r) { r.Amount = 0; }, "8 - Allocation Amount is Zero"},
      {"amount and company", [](auto& r) { r.Amount = 0; r.CO = ""; }, "8 - Allocation Amount is Zero"},
      {"source branch and side are not tested", [](auto& r) { r.SourceBranch = r.DrCr = ""; }, "0"},
  });
  // A failing allocation still gets its stamp. Its machine id default is eight zeros, two fewer
  // than the ledger row's.
  TDebTxanDetail failing;
  failing.Prepare();
  EXPECT_NE(failing.GenerateSQL(), "0");
  EXPECT_EQ(failing.DTOUser, "SYSTEM");
  EXPECT_EQ(failing.DTOMacID, "00000000");
}

// The given stamp date and user pass through to both statements; the time is the filled one.
TEST_F(DebtorRecords, AllocationAsTheServerReceivesIt) {
  TDebTxanDetail a = Allocation();
  a.DTODate = "2024/03/06";
  a.DTOUser = "CLERK";
  ASSERT_EQ(a.GenerateSQL(), "0");
  const std::string columns =
      "INSERT INTO DebTxanDetail ( [CO], [Branch], [Account], [SourceBranch], [TranDate], [SourceTxTp], "
      "[SourceDocNo], [TxTp], [DocNo], [Reference], [Details], [Amount], [VATAmount], [Discount], "
      "[DiscVATAmount], [DrCr], [Status], [GLTrace], [DocDate], [DTODate], [DTOTime], [DTOUser], "
      "[DTOMacID] ) VALUES ( ";
  // Each INSERT ends with a semicolon, and the two are joined by \r\n. The mirror repeats every
  // value except the swapped keys and the side.
  EXPECT_EQ(a.ReturnSQL(),
            columns +
                "'01','002','ACC1','003','2024/03/07','DEBPMT','R1','POSASL','S1','','Receipt','150.5','0','0',"
                "'0','C','A','77','2024/03/01','2024/03/06','09:05:03','CLERK','00000000');\r\n" +
                columns +
                "'01','002','ACC1','003','2024/03/07','POSASL','S1','DEBPMT','R1','','Receipt','150.5','0','0',"
                "'0','D','A','77','2024/03/01','2024/03/06','09:05:03','CLERK','00000000');");
}

// ---- Period balance -----------------------------------------------------------

TDebBalance Balance(qdb::DbConnection& hq) {
  // The balance takes a connection because GenerateSQL reads DEBBalance for the stored row. From
  // what it finds, it writes either an INSERT or an UPDATE by RecID.
  TDebBalance b(hq);
  b.Prepare();
  b.CO = "01";
  b.Branch = "002";
  b.Account = "ACC1";
  b.AP = 202403;
  return b;
}

// The first run finds no row and inserts one. DebtorType defaults to D, and the B balances are not
// part of the INSERT.
TEST_F(DebtorRecords, BalanceRunTwiceInsertsThenAddsToTheStoredRow) {
  TDebBalance first = Balance(t.ctx.vData.Quenlor);
  first.DCurr = 100;
  first.D060 = 5;
  first.PDC = 20;
  Run(first);
  auto row = Rows("SELECT * FROM DEBBalance");
  ASSERT_EQ(row.RecordCount(), 1u);
  EXPECT_EQ(row["DebtorType"].AsString(), "D");
  EXPECT_EQ(row["DCurr"].AsFloat(), 100);
  EXPECT_EQ(row["BCurr"].AsFloat(), 0) << "the period balances are left to the table's defaults";

  qplat::Clock::Instance().SetFixed("2024/03/08", "10:00:00");
  TDebBalance second = Balance(t.ctx.vData.Quenlor);
  second.DebtorType = "C";
  second.DCurr = -40;  // a payment
  second.D090 = 2.5;
  second.BCurr = 999;  // accepted, never written
  // The second run finds the row and adds its changes: DCurr becomes 100 + -40 = 60, D060 stays 5
  // because its change is zero, D090 becomes 0 + 2.5, and PDC stays 20.
  Run(second);
  row = Rows("SELECT * FROM DEBBalance");
  ASSERT_EQ(row.RecordCount(), 1u);
  EXPECT_EQ(row["DCurr"].AsFloat(), 60);
  EXPECT_EQ(row["D060"].AsFloat(), 5);
  EXPECT_EQ(row["D090"].AsFloat(), 2.5);
  EXPECT_EQ(row["PDC"].AsFloat(), 20);
  EXPECT_EQ(row["BCurr"].AsFloat(), 0);
  EXPECT_EQ(row["DebtorType"].AsString(), "D") << "the update leaves the type alone";
  EXPECT_EQ(row["DTODate"].AsString(), "2024/03/08");
  EXPECT_EQ(row["DTOTime"].AsString(), "10:00:00");

  // Another period is another row.
  TDebBalance next = Balance(t.ctx.vData.Quenlor);
  // AP is part of the look-up key, so 202404 finds nothing and inserts.
  next.AP = 202404;
  next.DCurr = 1;
  Run(next);
  EXPECT_EQ(Rows("SELECT * FROM DEBBalance").RecordCount(), 2u);
}

TEST_F(DebtorRecords, BalanceStatementsAsTheServerReceivesThem) {
  // TappedHq records the queries sent through its connection to the same HQ file, so the look-up
  // text can be compared.
  rectest::TappedHq hq(t.hqPath);
  TDebBalance b = Balance(hq.db);
  b.DCurr = -40;
  b.D090 = 12.5;
  b.DTOTime = "09:05:03.123";
  b.DTOUser = "SERVER-USER-1";
  b.DTOMacID = "1A2B3C4D";
  ASSERT_EQ(b.GenerateSQL(), "0");
  // The look-up reads WITH (NOLOCK), and its text has two blanks before WHERE.
  const std::string lookup =
      "SELECT [RecID] FROM DEBBalance WITH (NOLOCK)  WHERE [CO] = '01' AND [Branch] = '002' "
      "AND [Account] = 'ACC1' AND [AP] = '202403'";
  // One GenerateSQL ran exactly one read.
  ASSERT_EQ(hq.tap->queries.size(), 1u);
  EXPECT_EQ(hq.tap->queries[0], lookup);
  // The stamp is cut in the INSERT.
  EXPECT_EQ(b.ReturnSQL(),
            "INSERT INTO DEBBalance ( [CO], [Branch], [DebtorType], [Account], [AP], [DCurr], [D030], [D060], "
            "[D090], [D120], [D150], [D180], [Dover], [PDC], [DTODate], [DTOTime], [DTOUser], [DTOMacID] ) "
            "VALUES ( '01','002','D','ACC1','202403','-40','0','0','12.5','0','0','0','0','0','2024/03/07',"
            "'09:05:03','SERVER-USE','1A2B3C4D')\r\n");
  // Running the INSERT on the HQ file stores the row with RecID 1, so the next GenerateSQL finds
  // it and updates instead.
  qshell::sg_AddSQL(t.ctx, b.ReturnSQL(), "NEW");
  ASSERT_TRUE(qshell::sg_ExecSQL(t.ctx));

  // Only the changes that are not zero, then the stamp: date and time cut,
  // user and machine id whole.
  ASSERT_EQ(b.GenerateSQL(), "0");
  EXPECT_EQ(hq.tap->queries.back(), lookup);
  // The UPDATE adds only the non-zero changes, each as a quoted number added to the column, and
  // targets RecID 1 from the look-up. The time is cut to 09:05:03, while the user SERVER-USER-1 is
  // written whole, unlike the INSERT's SERVER-USE.
  EXPECT_EQ(b.ReturnSQL(),
            "UPDATE DEBBalance SET DCURR = DCURR + '-40',D090 = D090 + '12.5',DTODATE = '2024/03/07',"
            "DTOTIME = '09:05:03',DTOUSER = 'SERVER-USER-1',DTOMACID = '1A2B3C4D' WHERE RECID = '1'\r\n");

  // With no changes, the UPDATE carries only the stamp, filled with the SYSTEM and zero defaults.
  TDebBalance stampOnly = Balance(hq.db);
  ASSERT_EQ(stampOnly.GenerateSQL(), "0");
  EXPECT_EQ(stampOnly.ReturnSQL(),
            "UPDATE DEBBalance SET DTODATE = '2024/03/07',DTOTIME = '09:05:03',DTOUSER = 'SYSTEM',"
            "DTOMACID = '0000000000' WHERE RECID = '1'\r\n");

  // With all nine buckets set, the order shows: DCURR, D030 through D180, DOVER, then PDC.
  TDebBalance every = Balance(hq.db);
  every.DCurr = every.D030 = every.D060 = every.D090 = every.D120 = every.D150 = every.D180 = every.DOver =
      every.PDC = 1;
  ASSERT_EQ(every.GenerateSQL(), "0");
  EXPECT_EQ(every.ReturnSQL(),
            "UPDATE DEBBalance SET DCURR = DCURR + '1',D030 = D030 + '1',D060 = D060 + '1',D090 = D090 + '1',"
            "D120 = D120 + '1',D150 = D150 + '1',D180 = D180 + '1',DOVER = DOVER + '1',PDC = PDC + '1',"
            "DTODATE = '2024/03/07',DTOTIME = '09:05:03',DTOUSER = 'SYSTEM',DTOMACID = '0000000000'"
            " WHERE RECID = '1'\r\n");
}

TEST_F(DebtorRecords, BalanceForgetsTheFoundRowOnPrepare) {
  TDebBalance first = Balance(t.ctx.vData.Quenlor);
  first.DCurr = 10;
  Run(first);
  // A second record for the same key finds the stored row and writes an UPDATE.
  TDebBalance b = Balance(t.ctx.vData.Quenlor);
  ASSERT_EQ(b.GenerateSQL(), "0");
  ASSERT_EQ(b.ReturnSQL().rfind("UPDATE", 0), 0u);
  // Prepare forgets the found row, so a new account gives an INSERT instead of an UPDATE against
  // the old RecID.
  b.Prepare();
  b.CO = "01";
  b.Branch = "002";
  b.Account = "NEW1";
  b.AP = 202403;
  ASSERT_EQ(b.GenerateSQL(), "0");
  EXPECT_EQ(b.ReturnSQL().rfind("INSERT INTO DEBBalance", 0), 0u) << b.ReturnSQL();
}

TEST_F(DebtorRecords, BalanceValidatesBeforeItReads) {
  // No table to read: a failing test must end before the look-up.
  qtest::Exec(t.hqPath, "DROP TABLE DEBBalance");
  const std::function<TDebBalance()> valid = [this] { return Balance(t.ctx.vData.Quenlor); };
  // Balance messages carry the [vtDebBalance]- prefix. With period and account both blank, the
  // period's 4 is reported.
  RunCases<TDebBalance>(valid, {
      {"company", [](auto& r) { r.CO = ""; }, "1 - [vtDebBalance]-Company Code is Blank"},
      {"branch", [](auto& r) { r.Branch = " "; }, "2 - [vtDebBalance]-Branch Code is Blank"},
      {"account", [](auto& r) { r.Account = ""; }, "3 - [vtDebBalance]-Debtors Account Number is Blank"},
      {"period and account", [](auto& r) { r.AP = 0; r.Account = ""; },
       "4 - [vtDebBalance]-Accounting Period is Blank"},
  });
  TDebBalance b = valid();
  // A passing record reaches the look-up, which fails on the dropped table. The database's message
  // comes back as text after the 99 prefix instead of being thrown.
  const std::string result = b.GenerateSQL();
  EXPECT_EQ(result.rfind("99 - [vtDebBalance]-SQL Error Reading DEBBalance - ", 0), 0u) << result;
  EXPECT_NE(result.find("no such table"), std::string::npos) << result;
  // ReturnSQL after a failed GenerateSQL throws RecordError.
  EXPECT_THROW((void)b.ReturnSQL(), RecordError);
}

TEST_F(DebtorRecords, BalanceRaisesALostConnection) {
  t.ctx.vData.Quenlor.Disconnect();
  // Reconnects HQ to a database file named missing.db, which is never created in this test's
  // directory.
  t.ctx.vData.Quenlor.SetConnectString("Database=" + t.dir.File("missing.db") + ";", "SQLITE");
  TDebBalance b = Balance(t.ctx.vData.Quenlor);
  // A connection failure is thrown as DbConnectionError, unlike the missing table, whose error
  // came back as 99 text.
  EXPECT_THROW((void)b.GenerateSQL(), qdb::DbConnectionError);
  EXPECT_THROW((void)b.ReturnSQL(), RecordError);
}

}  // namespace
