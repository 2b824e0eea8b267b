// The creditor records: ledger rows with their derived tax code and rate,
// allocations, the settlement of a stored document and the claim header.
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
#include "records/vtCrdClaimHdr.h"
#include "records/vtCrdDocBalUpdate.h"
#include "records/vtCrdTxanDetails.h"
#include "records/vtCrdTxans.h"
#include "shell/SysGen.h"
#include "support/TestDb.h"

using namespace qrec;
using rectest::InsertedValue;
using rectest::RunCases;

namespace {

class CreditorRecords : public rectest::RecordTest {
 protected:
  // A supplier invoice of 115 including 15 tax.
  TCrdTxans Invoice(const std::string& docNo = "1") {
    TCrdTxans c(t.ctx.vData.Quenlor);
    c.Prepare();
    c.CO = "01";
    c.Branch = "002";
    c.Account = "SUP1";
    c.TranDate = "2024/03/07";
    c.TxTp = "INV";
    c.DocNo = docNo;
    c.DrCr = "C";
    c.Amount = 115;
    c.VATAmount = 15;
    c.AP = 202403;
    c.DTODate = "2024/03/07";
    c.DTOTime = "09:05:03";
    c.DTOUser = "HQSVR";
    c.DTOMacID = "1A2B3C4D";
    return c;
  }
};

// ---- Ledger row ---------------------------------------------------------------

TEST_F(CreditorRecords, LedgerRowReportsTheLastFailure) {
  const std::function<TCrdTxans()> valid = [this] { return Invoice(); };
  RunCases<TCrdTxans>(valid, {
      {"company", [](auto& r) { r.CO = ""; }, "1 - Company Code is Blank"},
      {"branch", [](auto& r) { r.Branch = ""; }, "2 - Branch Code is Blank"},
      {"account", [](auto& r) { r.Account = " "; }, "3 - Account Code is Blank"},
      {"date", [](auto& r) { r.TranDate = ""; }, "4 - Transaction Date is Blank"},
      {"type", [](auto& r) { r.TxTp = ""; }, "5 - Transaction Type is Blank"},
      {"side", [](auto& r) { r.DrCr = ""; }, "7 - Debit/Credit Indicator is Blank"},
      {"amount", [](auto& r) { r.Amount = 0; }, "8 - Amount is Zero"},
      {"number, tested after the amount", [](auto& r) { r.Amount = 0; r.DocNo = ""; },
       "6 - Document Number is Blank"},
      {"stamp date", [](auto& r) { r.DTODate = ""; }, "96 - TimeStamp Date is Blank"},
      {"stamp time", [](auto& r) { r.DTOTime = ""; }, "97 - TimeStamp Time is Blank"},
      {"stamp user", [](auto& r) { r.DTOUser = ""; }, "98 - TimeStamp User Code Blank"},
      {"stamp machine and company", [](auto& r) { r.DTOMacID = r.CO = ""; }, "99 - TimeStamp MacID is Blank"},
      {"free stock carries no amount", [](auto& r) { r.Amount = 0; r.FreeStockGRV = "Y"; }, "0"},
      {"only an exact N needs an amount", [](auto& r) { r.Amount = 0; r.FreeStockGRV = "n"; }, "0"},
      {"negative amount", [](auto& r) { r.Amount = -115; r.VATAmount = -15; }, "0"},
  });
}

TEST_F(CreditorRecords, LedgerRowDerivesItsTaxCodeAndRate) {
  const struct {
    const char* name;
    double amount, vat;
    const char* code;
    double givenRate;
    const char *wantCode, *wantRate;
  } cases[] = {
      {"standard", 115, 15, "", 0, "S", "'15'"},
      {"no tax", 100, 0, "", 7, "Z", "'0'"},
      {"a given code stays", 100, 0, "S", 0, "S", "'0'"},
      {"a code of blanks is blank", 100, 0, "  ", 0, "Z", "'0'"},
      {"a credit's tax gives no rate", -115, -15, "", 15, "S", "'0'"},
      {"all tax: no exclusive amount to take a rate of", 15, 15, "", 15, "S", "'0'"},
      {"two decimals", 100, 10, "", 0, "S", "'11.11'"},
      {"a tie rounds to even, down", 897, 97, "", 0, "S", "'12.12'"},
      {"a tie rounds to even, up", 899, 99, "", 0, "S", "'12.38'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCrdTxans row = Invoice();
    row.Amount = c.amount;
    row.VATAmount = c.vat;
    row.VATCode = c.code;
    row.VATRate = c.givenRate;
    ASSERT_EQ(row.GenerateSQL(), "0");
    EXPECT_EQ(InsertedValue<TCrdTxans>(row.ReturnSQL(), "VATCode"), std::string("'") + c.wantCode + "'");
    EXPECT_EQ(InsertedValue<TCrdTxans>(row.ReturnSQL(), "VATRate"), c.wantRate);
  }
}

TEST_F(CreditorRecords, LedgerRowReadsBackItsRateAndDates) {
  TCrdTxans standard = Invoice("1");
  standard.PaymentDue = "2024/04/30";
  Run(standard);
  TCrdTxans zero = Invoice("2");
  zero.Amount = 100;
  zero.VATAmount = 0;
  zero.PaymentDue = "2024/04/30";
  zero.OrigPayDate = "2024/04/15";
  zero.PostingDate = "2024/03/31";
  Run(zero);
  auto rows = Rows("SELECT * FROM CRDTXANS ORDER BY DocNo");
  ASSERT_EQ(rows.RecordCount(), 2u);
  EXPECT_EQ(rows["VATRate"].AsFloat(), 15);
  EXPECT_EQ(rows["VATCode"].AsString(), "S");
  EXPECT_EQ(rows["OrigPayDate"].AsString(), "2024/04/30");
  EXPECT_EQ(rows["PostingDate"].AsString(), "2024/04/30");
  EXPECT_EQ(rows["PreviousPost"].AsString(), "N");
  EXPECT_EQ(rows["OtherIncome"].AsString(), "N");
  EXPECT_EQ(rows["TallyClaim"].AsString(), "N");
  rows.Next();
  EXPECT_EQ(rows["VATRate"].AsFloat(), 0);
  EXPECT_EQ(rows["VATCode"].AsString(), "Z");
  EXPECT_EQ(rows["OrigPayDate"].AsString(), "2024/04/15");
  EXPECT_EQ(rows["PostingDate"].AsString(), "2024/03/31");

  EXPECT_EQ(standard.ReturnSQL().rfind("INSERT INTO CRDTXANS ( [CO], [Branch], [Account], [SubAccount], ", 0), 0u);
  EXPECT_NE(standard.ReturnSQL().find("[GRVNo], [GrvDate], [Reference]"), std::string::npos);
  EXPECT_NE(standard.ReturnSQL().find("[DTOMacID], [Notepad], [RebateCode]"), std::string::npos);
  EXPECT_NE(standard.ReturnSQL().find("[TallyClaim], [PostingDate] ) VALUES ( "), std::string::npos);
  EXPECT_EQ(standard.ReturnSQL().find("FreeStockGRV"), std::string::npos);
  EXPECT_EQ(rectest::InsertedValues(standard.ReturnSQL()).size(), 59u);
}

TEST_F(CreditorRecords, LedgerRowFillsItsFieldsEvenWhenFailing) {
  TCrdTxans failing(t.ctx.vData.Quenlor);
  failing.Prepare();
  failing.PaymentDue = "2024/04/30";
  failing.VATAmount = 15;
  failing.Amount = 115;
  failing.VATRate = 99;
  EXPECT_EQ(failing.GenerateSQL(), "99 - TimeStamp MacID is Blank");
  EXPECT_EQ(failing.OrigPayDate, "2024/04/30");
  EXPECT_EQ(failing.PostingDate, "2024/04/30");
  EXPECT_EQ(failing.VATCode, "S");
  EXPECT_EQ(failing.VATRate, 15);
}

// ---- Allocation ---------------------------------------------------------------

TCrdTxanDetails Allocation() {
  TCrdTxanDetails a;
  a.Prepare();
  a.CO = "01";
  a.Branch = "002";
  a.Account = "SUP1";
  a.SourceBranch = "003";
  a.SourceTxTp = "PMT";
  a.SourceDocNo = "P7";
  a.TranDate = "2024/03/07";
  a.TxTp = "INV";
  a.DocNo = "1";
  a.Amount = 40;
  a.DrCr = "D";
  a.DTOUser = "HQSVR";
  a.DTOMacID = "1A2B3C4D";
  return a;
}

TEST_F(CreditorRecords, AllocationReportsTheLastFailureAndFillsOnlyDateAndTime) {
  RunCases<TCrdTxanDetails>(Allocation, {
      {"company", [](auto& r) { r.CO = ""; }, "1 - Company Code is Blank"},
      {"branch", [](auto& r) { r.Branch = ""; }, "2 - Branch Code is Blank"},
      {"account", [](auto& r) { r.Account = ""; }, "3 - Account Code is Blank"},
      {"date", [](auto& r) { r.TranDate = ""; }, "4 - Transaction Date is Blank"},
      {"type", [](auto& r) { r.TxTp = ""; }, "5 - Transaction Type is Blank"},
      {"side", [](auto& r) { r.DrCr = " "; }, "7 - Debit/Credit Indicator is Blank"},
      {"amount", [](auto& r) { r.Amount = 0; }, "8 - Amount is Zero"},
      {"number", [](auto& r) { r.DocNo = ""; }, "9 - Document Number is Blank"},
      {"source branch", [](auto& r) { r.SourceBranch = ""; }, "10 - Source Branch is Blank"},
      {"source type", [](auto& r) { r.SourceTxTp = ""; }, "11 - Source TxTp is Blank"},
      {"source number", [](auto& r) { r.SourceDocNo = ""; }, "12 - Source Doc.No is Blank"},
      {"stamp user", [](auto& r) { r.DTOUser = ""; }, "92 - TimeStamp User Code Blank"},
      {"stamp machine and company", [](auto& r) { r.DTOMacID = r.CO = ""; }, "93 - TimeStamp MacID is Blank"},
      {"stamp date and time", [](auto& r) { r.DTODate = r.DTOTime = ""; }, "0"},
  });
}

TEST_F(CreditorRecords, AllocationAsTheServerReceivesIt) {
  TCrdTxanDetails a = Allocation();
  a.SubAccount = "S1";
  a.SourceTxNo = 12;
  a.TxNo = 34;
  a.DocDate = "2024/02/01";
  a.SuppDocNo = "SUPP-9";
  a.Reference = "Ref'1";
  a.PostDetails = "accepted, not written";
  a.VATAmount = 5.22;
  a.PayType = "EFT";
  a.Status = "A";
  a.GLTrace = 88;
  ASSERT_EQ(a.GenerateSQL(), "0");
  EXPECT_EQ(a.ReturnSQL(),
            "INSERT INTO CrdTxanDetails ( [CO], [Branch], [Account], [SubAccount], [SourceBranch], [SourceTxTp], "
            "[SourceDocNo], [SourceTxNo], [TranDate], [Txno], [TxTp], [DocNo], [Reference], [Details], [Amount], "
            "[VATAmount], [Discount], [DiscVATAmount], [DrCr], [PayType], [Status], [Gltrace], [DTODate], "
            "[DTOTime], [DTOUser], [DTOMacID], [SuppDocNo], [DocDate] ) VALUES ( '01','002','SUP1','S1','003',"
            "'PMT','P7','12','2024/03/07','34','INV','1','Ref''1','','40','5.22','0','0','D','EFT','A','88',"
            "'2024/03/07','09:05:03','HQSVR','1A2B3C4D','SUPP-9','2024/02/01')");
}

// ---- Settlement ---------------------------------------------------------------

class Settlement : public CreditorRecords {
 protected:
  Settlement() {
    // The invoice, open for 100 and unpaid; and one of another account.
    TCrdTxans invoice = Invoice("1");
    invoice.Balance = 100;
    invoice.DCurr = 100;
    TCrdTxans other = Invoice("1");
    other.Account = "SUP2";
    other.Balance = 500;
    for (TCrdTxans* doc : {&invoice, &other}) {
      EXPECT_EQ(doc->GenerateSQL(), "0");
      qshell::sg_AddSQL(t.ctx, doc->ReturnSQL());
    }
    EXPECT_TRUE(qshell::sg_ExecSQL(t.ctx));
  }

  TCrdDocBalUpdate Settle(double amount, qdb::DbConnection& hq) {
    TCrdDocBalUpdate s(hq);
    s.Prepare();
    s.CO = "01";
    s.Branch = "002";
    s.Account = "SUP1";
    s.TxTp = "INV";
    s.DocNo = "1";
    s.UpdateAmount = amount;
    s.DTODate = "2024/03/08";
    s.DTOTime = "10:00:00";
    s.DTOUser = "HQSVR";
    s.DTOMacID = "1A2B3C4D";
    return s;
  }
  TCrdDocBalUpdate Settle(double amount) { return Settle(amount, t.ctx.vData.Quenlor); }

  // Balance and paid amount of the invoice as stored.
  std::pair<double, double> Stored() {
    auto row = Rows("SELECT Balance, PaidAmount FROM CRDTXANS WHERE Account = 'SUP1'");
    return {row["Balance"].AsFloat(), row["PaidAmount"].AsFloat()};
  }
};

TEST_F(Settlement, LowersTheBalanceAndRaisesThePaidAmount) {
  const struct {
    const char* name;
    std::vector<double> settlements;  // all built before the batch runs
    double balance, paid;
  } cases[] = {
      {"a payment", {40}, 60, 40},
      {"a reversal", {-40}, 140, -40},
      {"two in one batch", {40, 30}, 30, 70},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qtest::Exec(t.hqPath, "UPDATE CRDTXANS SET Balance = 100, PaidAmount = 0 WHERE Account = 'SUP1'");
    for (double amount : c.settlements) {
      TCrdDocBalUpdate s = Settle(amount);
      ASSERT_EQ(s.GenerateSQL(), "0");
      qshell::sg_AddSQL(t.ctx, s.ReturnSQL());
    }
    ASSERT_TRUE(qshell::sg_ExecSQL(t.ctx));
    EXPECT_EQ(Stored(), std::make_pair(c.balance, c.paid));
  }
  auto row = Rows("SELECT * FROM CRDTXANS WHERE Account = 'SUP1'");
  EXPECT_EQ(row["DCurr"].AsFloat(), 100) << "the ageing is left alone";
  EXPECT_EQ(row["DTODate"].AsString(), "2024/03/08");
  EXPECT_EQ(row["DTOTime"].AsString(), "10:00:00");
  EXPECT_EQ(Rows("SELECT Balance FROM CRDTXANS WHERE Account = 'SUP2'")["Balance"].AsFloat(), 500);
}

TEST_F(Settlement, TwoServerProcessesSettlingOneDocumentBothCount) {
  auto other = qtest::OpenDb(t.hqPath);  // a second server process on the same HQ
  TCrdDocBalUpdate mine = Settle(40);
  TCrdDocBalUpdate theirs = Settle(30, *other);
  ASSERT_EQ(mine.GenerateSQL(), "0");
  ASSERT_EQ(theirs.GenerateSQL(), "0");  // read before mine ran
  qshell::sg_AddSQL(t.ctx, mine.ReturnSQL());
  ASSERT_TRUE(qshell::sg_ExecSQL(t.ctx));
  other->ExecuteBatch(theirs.ReturnSQL());
  EXPECT_EQ(Stored(), std::make_pair(30.0, 70.0));
}

TEST_F(Settlement, StatementsAsTheServerReceivesThem) {
  rectest::TappedHq hq(t.hqPath);
  TCrdDocBalUpdate s = Settle(40, hq.db);
  ASSERT_EQ(s.GenerateSQL(), "0");
  ASSERT_EQ(hq.tap->queries.size(), 1u);
  EXPECT_EQ(hq.tap->queries[0],
            "SELECT RECID, PaidAmount, Balance FROM CRDTXANS WHERE CO = '01' AND Branch = '002' "
            "AND Account = 'SUP1' AND TxTp = 'INV' AND DocNo = '1'");
  EXPECT_EQ(s.ReturnSQL(),
            "UPDATE CRDTXANS SET [Balance] = [Balance] - '40',[PaidAmount] = [PaidAmount] + '40',"
            "[DTODate] = '2024/03/08',[DTOTime] = '10:00:00',[DTOUser] = 'HQSVR',[DTOMacID] = '1A2B3C4D'"
            " WHERE [RecID] = '1'");
  TCrdDocBalUpdate reversal = Settle(-0.000001, hq.db);
  ASSERT_EQ(reversal.GenerateSQL(), "0");
  EXPECT_EQ(reversal.ReturnSQL().rfind(
                "UPDATE CRDTXANS SET [Balance] = [Balance] - '-1E-6',[PaidAmount] = [PaidAmount] + '-1E-6',", 0),
            0u)
      << reversal.ReturnSQL();
}

TEST_F(Settlement, AMissingDocumentOrAFailedReadIsCode99) {
  TCrdDocBalUpdate missing = Settle(40);
  missing.DocNo = "2";
  EXPECT_EQ(missing.GenerateSQL(), "99 - Source Document not found : INV/2");
  missing.DocNo = "1";
  missing.Branch = "003";  // the document of another branch is not this one
  EXPECT_EQ(missing.GenerateSQL(), "99 - Source Document not found : INV/1");
  EXPECT_THROW((void)missing.ReturnSQL(), RecordError);

  qtest::Exec(t.hqPath, "DROP TABLE CRDTXANS");
  TCrdDocBalUpdate s = Settle(40);
  const std::string result = s.GenerateSQL();
  EXPECT_EQ(result.rfind("99 - SQL Error reading Table : CRDTXANS : ", 0), 0u) << result;
  EXPECT_NE(result.find("no such table"), std::string::npos) << result;
}

TEST_F(Settlement, ALostConnectionIsRaised) {
  t.ctx.vData.Quenlor.Disconnect();
  t.ctx.vData.Quenlor.SetConnectString("Database=" + t.dir.File("missing.db") + ";", "SQLITE");
  TCrdDocBalUpdate s = Settle(40);
  EXPECT_THROW((void)s.GenerateSQL(), qdb::DbConnectionError);
  EXPECT_THROW((void)s.ReturnSQL(), RecordError);
}

TEST_F(Settlement, ReportsTheLastFailureBeforeItReads) {
  qtest::Exec(t.hqPath, "DROP TABLE CRDTXANS");  // a failing test must end before the look-up
  const std::function<TCrdDocBalUpdate()> valid = [this] { return Settle(40); };
  RunCases<TCrdDocBalUpdate>(valid, {
      {"company", [](auto& r) { r.CO = ""; }, "1 - Company Code is Blank"},
      {"branch", [](auto& r) { r.Branch = ""; }, "2 - Branch Code is Blank"},
      {"account", [](auto& r) { r.Account = " "; }, "3 - Account Code is Blank"},
      {"type", [](auto& r) { r.TxTp = ""; }, "4 - Transaction Type is Blank"},
      {"amount", [](auto& r) { r.UpdateAmount = 0; }, "5 - Amount is Zero"},
      {"number and amount", [](auto& r) { r.DocNo = ""; r.UpdateAmount = 0; }, "6 - Document Number is Blank"},
      {"stamp date", [](auto& r) { r.DTODate = ""; }, "96 - TimeStamp Date is Blank"},
      {"stamp time", [](auto& r) { r.DTOTime = ""; }, "97 - TimeStamp Time is Blank"},
      {"stamp user", [](auto& r) { r.DTOUser = ""; }, "98 - TimeStamp User Code Blank"},
      {"stamp machine and company", [](auto& r) { r.DTOMacID = r.CO = ""; }, "99 - TimeStamp MacID is Blank"},
  });
}

// ---- Claim header -------------------------------------------------------------

TEST_F(CreditorRecords, ClaimHeaderReportsTheLastFailure) {
  const std::function<TCrdClaimHdr()> valid = [this] {
    TCrdClaimHdr c(t.ctx.vData.Quenlor);
    c.Prepare();
    c.CO = "01";
    c.Branch = "002";
    c.Account = "SUP1";
    c.ClaimNo = 5;
    c.ClaimDate = "2024/03/07";
    c.TotalExcl = 100;
    c.TotalIncl = 115;
    c.DTODate = "2024/03/07";
    c.DTOTime = "09:05:03";
    c.DTOUser = "HQSVR";
    c.DTOMacID = "1A2B3C4D";
    return c;
  };
  RunCases<TCrdClaimHdr>(valid, {
      {"company", [](auto& r) { r.CO = ""; }, "1 - Company Code is Blank"},
      {"branch", [](auto& r) { r.Branch = ""; }, "2 - Branch Code is Blank"},
      {"account", [](auto& r) { r.Account = ""; }, "3 - Account Code is Blank"},
      {"claim number", [](auto& r) { r.ClaimNo = 0; }, "4 - Claim Number is Blank"},
      {"claim date", [](auto& r) { r.ClaimDate = " "; }, "5 - Claim Date is Blank"},
      {"exclusive total", [](auto& r) { r.TotalExcl = 0; }, "8 - Exclusive Amount is Zero"},
      {"inclusive total", [](auto& r) { r.TotalIncl = 0; }, "8 - Exclusive Amount is Zero"},
      {"stamp date", [](auto& r) { r.DTODate = ""; }, "96 - TimeStamp Date is Blank"},
      {"stamp time", [](auto& r) { r.DTOTime = ""; }, "97 - TimeStamp Time is Blank"},
      {"claim number and stamp user", [](auto& r) { r.ClaimNo = 0; r.DTOUser = ""; },
       "98 - TimeStamp User Code Blank"},
      {"stamp machine", [](auto& r) { r.DTOMacID = ""; }, "99 - TimeStamp MacID is Blank"},
      {"negative totals", [](auto& r) { r.TotalExcl = -100; r.TotalIncl = -115; }, "0"},
  });
}

TEST_F(CreditorRecords, ClaimHeaderAsTheServerReceivesIt) {
  TCrdClaimHdr c(t.ctx.vData.Quenlor);
  c.Prepare();
  c.CO = "01";
  c.Branch = "002";
  c.Account = "SUP1";
  c.SourceBranch = "003";
  c.ClaimNo = 5;
  c.ClaimDate = "2024/03/07";
  c.Name = "Supplier's Name";
  c.Telephone = "011";
  c.GRVNo = 42;
  c.GLSubAccNo = -3;
  c.ClaimType = "R";
  c.GLTraceNo = 12345;
  c.GLAcNo = "4000";
  c.TotalIncl = 115;
  c.TotalExcl = 100;
  c.VATAmount = 15;
  c.DTODate = "2024/03/07";
  c.DTOTime = "09:05:03";
  c.DTOUser = "HQSVR";
  c.DTOMacID = "1A2B3C4D";
  c.LinkAccount = "SUP0";
  ASSERT_EQ(c.GenerateSQL(), "0");
  EXPECT_EQ(c.ReturnSQL(),
            "INSERT INTO CRDClaimHdr ( [CO], [Branch], [Account], [SubAccount], [SourceBranch], [ClaimNo], "
            "[ClaimDate], [Name], [Address1], [Address2], [Address3], [Address4], [TelePhone], [Fax], [Contact], "
            "[Reference], [GRVNo], [SuppDocNo], [ClaimType], [ClaimCode], [Gltraceno], [GLAcNo], [Unalloc], "
            "[TotalIncl], [TotalExcl], [VATAmount], [VATIndicator], [ExGLAcNo], [Status], [DTODate], [DTOTime], "
            "[DTOUser], [DTOMacID], [ClaimDueDate], [PostDate], [Terms], [Notes], [GlsubAccNo], "
            "[LinkAccount] ) VALUES ( '01','002','SUP1','','003','5','2024/03/07','Supplier''s Name','','','',"
            "'','011','','','','42','','R','','12345','4000','N','115','100','15','','','','2024/03/07',"
            "'09:05:03','HQSVR','1A2B3C4D','','','','','-3','SUP0')");
}

}  // namespace
