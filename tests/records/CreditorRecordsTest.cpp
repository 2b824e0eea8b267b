// The creditor records: ledger rows with their derived tax code and rate,
// allocations and the claim header.
// Statements run on a real SQLite HQ database; the texts SQL Server receives
// are compared whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "records/RecordCases.h"
#include "records/RecordFixture.h"
#include "records/RecordValues.h"
#include "records/vtCrdClaimHdr.h"
#include "records/vtCrdTxanDetails.h"
#include "records/vtCrdTxans.h"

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
    // Amount includes the tax, so the exclusive amount is 115 - 15 = 100 and the derived rate is
    // 15 / 100 * 100 = 15, as the standard case of the rate test shows.
    c.Amount = 115;
    c.VATAmount = 15;
    c.AP = 202403;
    // The stamp is set here because a blank stamp date, time, user or machine id each fails the
    // ledger row, with codes 96 to 99.
    c.DTODate = "2024/03/07";
    c.DTOTime = "09:05:03";
    c.DTOUser = "HQSVR";
    c.DTOMacID = "1A2B3C4D";
    return c;
  }
};

// ---- Ledger row ---------------------------------------------------------------

TEST_F(CreditorRecords, LedgerRowReportsTheLastFailure) {
  // Invoice is a member, so it is wrapped in a lambda that captures this; the allocation cases
  // further down pass a free function directly.
  const std::function<TCrdTxans()> valid = [this] { return Invoice(); };
  // Each case edits a copy of the valid row and expects the GenerateSQL text. Where two fields
  // fail, the expected text comes from the check that runs last. So the document number (6) is
  // reported over the amount (8), and the machine id (99) over the company (1). A zero amount
  // fails only while FreeStockGRV is exactly N: Y and lower-case n both pass. A negative amount is
  // not zero, so it passes. An account of one blank counts as blank.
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
  // One derivation case: the amounts and the given code and rate that go in, and the code and rate
  // as they appear, quoted, in the INSERT text.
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
  // The rate is the tax over the exclusive amount, times 100. So 15 / 100 gives 15, and 10 / 90
  // gives 11.11. The ties 97 / 800 = 12.125 and 99 / 800 = 12.375 come out as 12.12 and 12.38, the
  // even last digit each time. A zero tax gives Z and rate 0 whatever rate was given. A negative
  // tax, or a zero exclusive amount (15 of 15), keeps code S with rate 0. A given code is kept,
  // and one made of blanks is derived again.
  for (const auto& c : cases) {
    // SCOPED_TRACE puts the case's name in any failure message, since all cases share one test.
    SCOPED_TRACE(c.name);
    TCrdTxans row = Invoice();
    row.Amount = c.amount;
    row.VATAmount = c.vat;
    row.VATCode = c.code;
    row.VATRate = c.givenRate;
    // ReturnSQL is read only after a passing GenerateSQL; after a failure it throws RecordError,
    // as the balance tests show. ASSERT ends the whole test at the first row that fails.
    ASSERT_EQ(row.GenerateSQL(), "0");
    // InsertedValue finds the named column's value in the INSERT text with its quotes, so the
    // expected code is wrapped in quotes before comparing.
    EXPECT_EQ(InsertedValue<TCrdTxans>(row.ReturnSQL(), "VATCode"), std::string("'") + c.wantCode + "'");
    EXPECT_EQ(InsertedValue<TCrdTxans>(row.ReturnSQL(), "VATRate"), c.wantRate);
  }
}

TEST_F(CreditorRecords, LedgerRowReadsBackItsRateAndDates) {
  // Only PaymentDue is set on this row, so the read-back shows OrigPayDate and PostingDate both
  // filled from it. The second row sets both itself and keeps its own values.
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
  // Ordering by DocNo puts the standard row "1" first and the zero-tax row "2" after Next.
  auto rows = Rows("SELECT * FROM CRDTXANS ORDER BY DocNo");
  ASSERT_EQ(rows.RecordCount(), 2u);
  EXPECT_EQ(rows["VATRate"].AsFloat(), 15);
  EXPECT_EQ(rows["VATCode"].AsString(), "S");
  EXPECT_EQ(rows["OrigPayDate"].AsString(), "2024/04/30");
  EXPECT_EQ(rows["PostingDate"].AsString(), "2024/04/30");
  // PreviousPost, OtherIncome and TallyClaim were never set and come back as N.
  EXPECT_EQ(rows["PreviousPost"].AsString(), "N");
  EXPECT_EQ(rows["OtherIncome"].AsString(), "N");
  EXPECT_EQ(rows["TallyClaim"].AsString(), "N");
  rows.Next();
  EXPECT_EQ(rows["VATRate"].AsFloat(), 0);
  EXPECT_EQ(rows["VATCode"].AsString(), "Z");
  EXPECT_EQ(rows["OrigPayDate"].AsString(), "2024/04/15");
  EXPECT_EQ(rows["PostingDate"].AsString(), "2024/03/31");

  // rfind at position 0 checks that the text starts with the prefix. The finds check column groups
  // further on, that FreeStockGRV is never written as a column, and that exactly 59 values are
  // inserted.
  EXPECT_EQ(standard.ReturnSQL().rfind("INSERT INTO CRDTXANS ( [CO], [Branch], [Account], [SubAccount], ", 0), 0u);
  EXPECT_NE(standard.ReturnSQL().find("[GRVNo], [GrvDate], [Reference]"), std::string::npos);
  EXPECT_NE(standard.ReturnSQL().find("[DTOMacID], [Notepad], [RebateCode]"), std::string::npos);
  EXPECT_NE(standard.ReturnSQL().find("[TallyClaim], [PostingDate] ) VALUES ( "), std::string::npos);
  EXPECT_EQ(standard.ReturnSQL().find("FreeStockGRV"), std::string::npos);
  EXPECT_EQ(rectest::InsertedValues(standard.ReturnSQL()).size(), 59u);
}

// With only the due date and amounts set, the tests fail and the last one, 99, is reported. The
// derived fields are filled anyway: both dates from PaymentDue, code S from the tax, and the given
// rate 99 replaced by 15 / (115 - 15) = 15.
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
  // Builds an allocation that passes. Unlike the ledger row, it takes no connection. Its stamp
  // date and time are left blank because this record fills them rather than testing them.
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

// Messages run 1 to 12, then 92 and 93; the document number here is 9, not 6 as on the ledger row.
// A blank stamp date and time pass, being filled, while a blank user or machine id fails. With the
// company blank as well, the machine id's 93 is reported as the later check.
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
  // The quote in Ref'1 is doubled to Ref''1 inside the statement.
  a.Reference = "Ref'1";
  // PostDetails is set, but the Details column stays '' in the text below.
  a.PostDetails = "accepted, not written";
  a.VATAmount = 5.22;
  a.PayType = "EFT";
  a.Status = "A";
  a.GLTrace = 88;
  ASSERT_EQ(a.GenerateSQL(), "0");
  // Compared whole, so column spellings such as [Txno] and [Gltrace] are part of the text. Numbers
  // are written quoted ('40', '5.22'), the unset discounts are '0', and the stamp date and time
  // are the filled ones.
  EXPECT_EQ(a.ReturnSQL(),
            "INSERT INTO CrdTxanDetails ( [CO], [Branch], [Account], [SubAccount], [SourceBranch], [SourceTxTp], "
            "[SourceDocNo], [SourceTxNo], [TranDate], [Txno], [TxTp], [DocNo], [Reference], [Details], [Amount], "
            "[VATAmount], [Discount], [DiscVATAmount], [DrCr], [PayType], [Status], [Gltrace], [DTODate], "
            "[DTOTime], [DTOUser], [DTOMacID], [SuppDocNo], [DocDate] ) VALUES ( '01','002','SUP1','S1','003',"
            "'PMT','P7','12','2024/03/07','34','INV','1','Ref''1','','40','5.22','0','0','D','EFT','A','88',"
            "'2024/03/07','09:05:03','HQSVR','1A2B3C4D','SUPP-9','2024/02/01')");
}

// ---- Claim header -------------------------------------------------------------

TEST_F(CreditorRecords, ClaimHeaderReportsTheLastFailure) {
  // Like the ledger row, the claim header takes the HQ connection. This builder gives the passing
  // header that the cases start from.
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
  // A zero ClaimNo is reported as blank, and a claim date of one blank fails. ClaimNo zero
  // together with a blank user gives 98, the later check. Negative totals pass; the checks are for
  // zero.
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
  // The negative sub-account number is written as '-3', near the end of the column list.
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
  // Every column is written: the unset texts as '', Unalloc as 'N' though never set, and the
  // name's quote doubled to Supplier''s.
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
