// The linked-account ledger posting on a real SQLite HQ database and the
// in-memory work database, each posting executed as part of its caller's
// batch: the lines it writes, the checks that stop it, and the trace number
// it takes or leaves alone.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "db/ConnectString.h"
#include "platform/Clock.h"
#include "platform/Formats.h"
#include "records/GlgTraceNumber.h"
#include "posting/SysGLG.h"
#include "records/vtGlgAccTxans.h"
#include "records/vtGlgPosting.h"
#include "shell/DataUMod.h"
#include "shell/SysGen.h"
#include "support/ColumnWidths.h"
#include "support/TestDb.h"

using qrec::TGlgPosting;

namespace {

// Chart, links, periods, numbering and the discount parameters of company
// "01"; company "02" has the same accounts and links under other numbers.
constexpr const char* kSeed =
    "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES "
    " ('01',1100,'Debtors control'), ('01',4000,'Sales'), ('01',4500,'Document discount on sales'),"
    " ('01',5000,'Stationery'), ('01',5100,'Cleaning'), ('01',8400,'Bank'),"
    " ('01',9500,'VAT output'), ('01',9510,'VAT on document discount'), ('02',7777,'Other company');"
    // A sale: debtor debited, sales and VAT credited. A return mirrors it.
    "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, AmountType, DrCr) VALUES "
    " ('01','POSASL',1100,'I','D'), ('01','POSASL',4000,'E','C'), ('01','POSASL',9500,'T','C'),"
    " ('01','POSART',1100,'I','C'), ('01','POSART',4000,'E','D'), ('01','POSART',9500,'T','D'),"
    // A journal against a contra or split accounts; its cost link has no amount.
    " ('01','GLJNL',4000,'E','C'), ('01','GLJNL',9500,'T','C'), ('01','GLJNL',5000,'C','D'),"
    // Links whose accounts are not in the chart are not read at all.
    " ('01','GHOST',3333,'I','D'), ('01','GHOST',3334,'E','C'),"
    " ('02','POSASL',7777,'I','D');"
    "INSERT INTO SysAP (CO, AP, FromDate, ToDate, APActive, APOpen) VALUES "
    " ('01',5,'2024/02/01','2024/02/29','Y','N'), ('01',6,'2024/03/01','2024/03/31','Y','Y'),"
    " ('01',7,'2024/04/01','2024/04/30','N','Y'), ('01',8,'2024/05/01','2024/05/31','','Y'),"
    " ('01',9,'2024/06/01','2024/06/30','y','y');"
    "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES "
    " ('01','','GLG','GLGTRC',41), ('01','002','DEB','DEBRCT',900);"
    "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES "
    " ('01','','GLG','',7,'4500'), ('01','','GLG','',2,'9510');";

// One ledger line reduced to what the tests compare: account, side letter and amount. Equality
// allows 1e-9 on the amount because figures such as 1000.1 or 99.9 come back from a REAL column
// and need not be exact.
struct GlRow {
  int64_t account;
  std::string side;
  double amount;
  bool operator==(const GlRow& o) const {
    return account == o.account && side == o.side && std::fabs(amount - o.amount) < 1e-9;
  }
};
// Lets gtest print a GlRow as "account side amount" in failure messages instead of raw bytes.
void PrintTo(const GlRow& r, std::ostream* os) { *os << r.account << " " << r.side << " " << r.amount; }

// Each test builds its own fixture, so every case starts from a fresh HQ file whose GLG trace
// number is 41. The first accepted posting therefore takes 42.
struct Posting : qtest::HqContext {
  Posting() {
    // The fixed time is what blank stamps on the lines are expected to become (2024/03/07
    // 09:05:03). The destructor releases it so the fixed time does not outlive the fixture.
    qplat::Clock::Instance().SetFixed("2024/03/07", "09:05:03");
    ctx.CO = "01";
    qshell::QuenlorTILLConnect(ctx);
    // Seeding runs directly on the HQ file at hqPath. Later tests change the same tables through
    // qtest::Exec to set up their faults.
    qtest::Exec(hqPath, kSeed);
  }
  // Pairs with SetFixed in the constructor.
  ~Posting() { qplat::Clock::Instance().Release(); }

  // A sale on account of 115 (100 and 15 VAT).
  TGlgPosting Sale(const std::string& txTp = "POSASL") {
    // The posting reads the chart, links, periods, parameters and numbering from Quenlor, and its
    // split rows from QuenlorTILL. CurrentDir is where a failed split delete is kept as
    // SQLLocal.TXT.
    TGlgPosting p(ctx.vData.Quenlor, ctx.vData.QuenlorTILL, ctx.CurrentDir);
    p.Prepare();
    p.CO = "01";
    p.TxTp = txTp;
    p.TranDate = "2024/03/07";
    p.Details = "Sale INV1";
    // A blank source branch is refused with code 4, so the default is non-blank.
    p.SourceBranch = "002";
    p.Account = "D001";
    p.DocNo = "INV1";
    p.DocTxTp = txTp;
    // The leading and trailing spaces are kept as they are on link lines but trimmed before the
    // discount suffixes are added (see WhatEveryLineCarries).
    p.Remarks = " Till 3 ";
    p.VATCode = "S";
    // 115 = 100 + 15, so the debit of the inclusive link equals the credits of the exclusive and
    // tax links exactly.
    p.AmntIncl = 115;
    p.AmntExcl = 100;
    p.AmntTax = 15;
    return p;
  }
  // A journal of 100 and 15 VAT credited, to be balanced by a contra or splits.
  TGlgPosting Journal() {
    // GLJNL has no inclusive link, so the 100 and 15 credits must be met by a 115 debit from a
    // contra or split lines. Its cost link produces no line while AmntCost stays 0: only 4000,
    // 9500 and the contra or split accounts are expected.
    TGlgPosting p = Sale("GLJNL");
    p.AmntIncl = 0;
    return p;
  }

  // The caller's batch: its own row, then the posting's lines, in one transaction.
  bool PostInBatch(TGlgPosting& p) {
    // The caller's own statement is queued first with "NEW", and the posting's statements are
    // added behind it. sg_ExecSQL then runs them together, so a failure of either leaves
    // GLGAccTxans empty (ANumberOnceTakenStaysUsed).
    qshell::sg_AddSQL(ctx,
                      "INSERT INTO DEBTxan (CO, Branch, Account, AP, DrCr, Amount, Balance) VALUES "
                      "('01','001','D001','6','D','115','115')",
                      "NEW");
    qshell::sg_AddSQL(ctx, p.ReturnSQL());
    // False when any statement fails; the message is then the last entry of ui.sqlErrors, which
    // the tests print on failure.
    return qshell::sg_ExecSQL(ctx);
  }

  // Ordered by RecID, which follows insertion order, so expected vectors list the link lines
  // first, then discount, contra or split lines.
  std::vector<GlRow> Rows() {
    std::vector<GlRow> rows;
    for (auto rs = ctx.vData.Quenlor.Query("SELECT GLAccNo, DrCr, Amount FROM GLGAccTxans ORDER BY RecID"); !rs.Eof();
         rs.Next())
      rows.push_back({rs["GLAccNo"].AsInteger(), rs["DrCr"].AsString(), rs["Amount"].AsFloat()});
    return rows;
  }
  std::string Scalar(const std::string& sql) { return qtest::Scalar(hqPath, sql); }
  // The seed holds a single GLG numbering row, so this reads the company's trace counter; the DEB
  // row has another ModCode.
  std::string TraceNumber() { return Scalar("SELECT Number FROM SysNumbers WHERE ModCode = 'GLG'"); }

  // Every line: the amount in the column of its side, the other column 0, the
  // posting's trace number; debits equal credits.
  void ExpectBalancedLines(int64_t trace) {
    auto rs = ctx.vData.Quenlor.Query("SELECT * FROM GLGAccTxans");
    double debits = 0, credits = 0;
    for (; !rs.Eof(); rs.Next()) {
      const bool debit = rs["DrCr"].AsString() == "D";
      const double amount = rs["Amount"].AsFloat();
      // Exact comparison is enough here because Debit or Credit and Amount are written from the
      // same figure.
      EXPECT_EQ(rs["Debit"].AsFloat(), debit ? amount : 0);
      EXPECT_EQ(rs["Credit"].AsFloat(), debit ? 0 : amount);
      EXPECT_EQ(rs["GLTrace"].AsInteger(), trace);
      debits += rs["Debit"].AsFloat();
      credits += rs["Credit"].AsFloat();
    }
    // The sums may pick up float error across lines, hence the tolerance rather than equality.
    EXPECT_NEAR(debits, credits, 1e-9);
  }

  // Split rows live in the work database, not on HQ. A posting reads only the rows whose GLSplitNo
  // equals its own.
  void AddSplits(const std::string& values) {
    ctx.vData.QuenlorTILL.ExecuteBatch(
        "INSERT INTO TempGLGSplits (GLSplitNo, GLAccNo, Amount, VATAmount, Details) "
        "VALUES " +
        values);
  }
  // Used to see whether the posting deleted its split rows afterwards. A count of 1 or more means
  // the rows were left in place.
  int64_t SplitRows(int splitNo) {
    return ctx.vData.QuenlorTILL
        .Query("SELECT COUNT(*) AS N FROM TempGLGSplits WHERE GLSplitNo = " + std::to_string(splitNo))["N"]
        .AsInteger();
  }
};

}  // namespace

// The arithmetic of the balance check, the rounding variance and the discount
// lines, with the figures a sale and its return really have.
TEST(GlgPosting, AmountsVarianceAndDocumentDiscount) {
  // A debit of 115 against credits of 114.95 is 5 cents apart and accepted, with the tax line
  // raised to 15. The limit cases show a difference of exactly 0.10 either way is accepted, moving
  // the tax line to 100.1 or 99.9, while 0.15 and 0.11 are refused with both totals in the
  // message. The discount cases balance as 103.5 + 11.5 = 100 + 13.5 + 1.5 = 115.
  const struct {
    const char* name;
    const char* txTp;
    double incl, excl, tax, discount, discountVat;
    const char* result;
    std::vector<GlRow> lines;
  } cases[] = {
      {"a balanced sale", "POSASL", 115, 100, 15, 0, 0, "0", {{1100, "D", 115}, {4000, "C", 100}, {9500, "C", 15}}},
      {"5 cents short: the tax line takes them",
       "POSASL",
       115,
       100,
       14.95,
       0,
       0,
       "0",
       {{1100, "D", 115}, {4000, "C", 100}, {9500, "C", 15}}},
      {"10 cents over, exactly at the limit",
       "POSASL",
       1000.10,
       900,
       100,
       0,
       0,
       "0",
       {{1100, "D", 1000.1}, {4000, "C", 900}, {9500, "C", 100.1}}},
      {"10 cents under, exactly at the limit",
       "POSASL",
       999.90,
       900,
       100,
       0,
       0,
       "0",
       {{1100, "D", 999.9}, {4000, "C", 900}, {9500, "C", 99.9}}},
      {"15 cents short",
       "POSASL",
       115,
       100,
       14.85,
       0,
       0,
       "999 - TxTp : POSASL - Account: D001 - DocNo: INV1\rDr/Cr Posting Mismatch. DR = 115 - CR = 114.85",
       {}},
      {"11 cents over",
       "POSASL",
       1000.11,
       900,
       100,
       0,
       0,
       "999 - TxTp : POSASL - Account: D001 - DocNo: INV1\rDr/Cr Posting Mismatch. DR = 1000.11 - CR = 1000",
       {}},
      {"a return 5 cents short on its debit tax line",
       "POSART",
       115,
       100,
       14.95,
       0,
       0,
       "0",
       {{1100, "C", 115}, {4000, "D", 100}, {9500, "D", 15}}},
      {"a sale with a document discount",
       "POSASL",
       103.5,
       100,
       13.5,
       11.5,
       1.5,
       "0",
       {{1100, "D", 103.5}, {4000, "C", 100}, {9500, "C", 13.5}, {4500, "D", 11.5}, {9510, "C", 1.5}}},
      {"its return",
       "POSART",
       103.5,
       100,
       13.5,
       11.5,
       1.5,
       "0",
       {{1100, "C", 103.5}, {4000, "D", 100}, {9500, "D", 13.5}, {4500, "C", 11.5}, {9510, "D", 1.5}}},
      {"a discount without tax: one discount line",
       "POSASL",
       95,
       91.3,
       13.7,
       10,
       0,
       "0",
       {{1100, "D", 95}, {4000, "C", 91.3}, {9500, "C", 13.7}, {4500, "D", 10}}},
      {"a discount tax without a discount counts for nothing",
       "POSASL",
       115,
       100,
       15,
       0,
       1.5,
       "0",
       {{1100, "D", 115}, {4000, "C", 100}, {9500, "C", 15}}},
  };
  // A fresh fixture per case keeps each case's trace number at 41 before it runs.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Posting t;
    TGlgPosting p = t.Sale(c.txTp);
    p.AmntIncl = c.incl;
    p.AmntExcl = c.excl;
    p.AmntTax = c.tax;
    p.DocDiscount = c.discount;
    p.DocDiscVAT = c.discountVat;
    // "0" means accepted; any other result is a code and message, and nothing is queued for the
    // caller.
    ASSERT_EQ(p.GenerateSQL(), c.result);
    if (std::string(c.result) != "0") {
      // A refused balance check takes no trace number: GLTrace stays 0, the counter stays 41, and
      // no line exists.
      EXPECT_EQ(p.GLTrace(), 0);
      EXPECT_EQ(t.TraceNumber(), "41");
      EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM GLGAccTxans"), "0");
      continue;
    }
    // One past the seeded 41.
    EXPECT_EQ(p.GLTrace(), 42);
    ASSERT_TRUE(t.PostInBatch(p)) << (t.ui.sqlErrors.empty() ? "" : t.ui.sqlErrors.back());
    EXPECT_EQ(t.Rows(), c.lines);
    EXPECT_EQ(t.TraceNumber(), "42");
    t.ExpectBalancedLines(42);
  }
}

// AmntExcl stays 100 from Sale, so 103.5 + 11.5 debits meet 100 + 13.5 + 1.5 credits. The five
// lines are three link lines and two discount lines.
TEST(GlgPosting, WhatEveryLineCarries) {
  Posting t;
  TGlgPosting p = t.Sale();
  p.AmntIncl = 103.5;
  p.AmntTax = 13.5;
  p.DocDiscount = 11.5;
  p.DocDiscVAT = 1.5;
  // The embedded quote must survive the trip into the SQL text and come back unchanged on every
  // line.
  p.Ref1 = "R'1";
  p.CostCenter = "CC1";
  ASSERT_EQ(p.GenerateSQL(), "0");
  ASSERT_TRUE(t.PostInBatch(p));
  auto rs = t.ctx.vData.Quenlor.Query("SELECT * FROM GLGAccTxans ORDER BY RecID");
  ASSERT_EQ(rs.RecordCount(), 5u);
  const char* remarks[] = {" Till 3 ", " Till 3 ", " Till 3 ", "Till 3 Document Discount",
                           "Till 3 VAT on Document Discount"};
  for (int i = 0; !rs.Eof(); rs.Next(), ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rs["CO"].AsString(), "01");
    EXPECT_EQ(rs["GLSubAccNo"].AsInteger(), 0);
    // 2024/03/07 lies in period 6, the only seeded period that is both active and open for March.
    EXPECT_EQ(rs["AP"].AsInteger(), 6);
    EXPECT_EQ(rs["TranDate"].AsString(), "2024/03/07");
    EXPECT_EQ(rs["TxTp"].AsString(), "POSASL");
    EXPECT_EQ(rs["Details"].AsString(), "Sale INV1");
    EXPECT_EQ(rs["Remarks"].AsString(), remarks[i]);
    EXPECT_EQ(rs["Ref1"].AsString(), "R'1");
    EXPECT_EQ(rs["CostCenter"].AsString(), "CC1");
    EXPECT_EQ(rs["Reversal"].AsString(), "N");
    EXPECT_EQ(rs["Recon"].AsString(), "N");
    // Blank stamps are filled from the clock, the posting date from the stamp.
    EXPECT_EQ(rs["DTODate"].AsString(), "2024/03/07");
    EXPECT_EQ(rs["DTOTime"].AsString(), "09:05:03");
    EXPECT_EQ(rs["DTOUser"].AsString(), "SYSTEM");
    EXPECT_EQ(rs["DTOMacID"].AsString(), "00-00-00-00");
    EXPECT_EQ(rs["PostingDate"].AsString(), "2024/03/07");
    // Only the exclusive line carries the tax of the posting; the other kinds
    // of line carry the posting's tax code.
    const int64_t account = rs["GLAccNo"].AsInteger();
    EXPECT_EQ(rs["VATAmount"].AsFloat(), account == 4000 ? 13.5 : 0);
    EXPECT_EQ(rs["VATCode"].AsString(), account == 1100 || account == 9500 ? "" : "S");
  }
}

// The checks that stop a posting before a trace number is taken.
TEST(GlgPosting, RefusedBeforeATraceNumberIsTaken) {
  const struct {
    const char* name;
    void (*change)(TGlgPosting&);
    const char* result;
  } cases[] = {
      {"company", [](TGlgPosting& p) { p.CO = " "; }, "1 - Company Code is Blank"},
      {"type and date: the first failure", [](TGlgPosting& p) { p.TxTp = p.TranDate = ""; },
       "2 - Transaction Type is Blank"},
      {"date", [](TGlgPosting& p) { p.TranDate = ""; }, "3 - Transaction DATE is Blank"},
      {"source branch", [](TGlgPosting& p) { p.SourceBranch = ""; }, "4 - Source Branch is Blank"},
      {"only an exempt amount",
       [](TGlgPosting& p) {
         // Inclusive, exclusive and tax all zero; only the exempt figure is set.
         p.AmntIncl = p.AmntExcl = p.AmntTax = 0;
         p.AmntExempt = 115;
       },
       "5 - Exclusive/Inclusive/Tax/Cost Amounts are both Blank"},
      {"contra without an amount",
       [](TGlgPosting& p) {
         // A contra with a side but amount 0 is refused for its missing amount.
         p.ContraAccNo = 8400;
         p.ContraDrCr = "D";
       },
       "99 - Contra Account has no Amount"},
      {"contra without amount or side: the later test wins",
       [](TGlgPosting& p) {
         // When the amount is -1 and the side is also missing, the expected message is the one
         // about the side.
         p.ContraAccNo = 8400;
         p.ContraAmount = -1;
       },
       "99 - Contra Account Debit/Credit Indicator Not entered"},
      {"no period for the date", [](TGlgPosting& p) { p.TranDate = "2023/01/01"; },
       "99 - Accounting Period NOT FOUND for : 2023/01/01"},
      {"a closed period", [](TGlgPosting& p) { p.TranDate = "2024/02/10"; }, "99 - Account Period : 5 IS CLOSED"},
      {"an inactive period", [](TGlgPosting& p) { p.TranDate = "2024/04/10"; }, "99 - Account Period : 7 IS INACTIVE"},
      {"flags compared exactly: 'y' is neither Y nor N", [](TGlgPosting& p) { p.TranDate = "2024/06/10"; }, "0"},
      {"open with the active flag blank", [](TGlgPosting& p) { p.TranDate = "2024/05/10"; }, "0"},
      {"a closed period allowed",
       [](TGlgPosting& p) {
         p.TranDate = "2024/02/10";
         p.AllowPrevPost = "Y";
       },
       "0"},
      {"an inactive period allowed",
       [](TGlgPosting& p) {
         p.TranDate = "2024/04/10";
         p.AllowPrevPost = "";
       },
       "0"},
      {"no links", [](TGlgPosting& p) { p.TxTp = "NOLINK"; },
       "80 - Linked Transaction Types NOT FOUND for : [01] - NOLINK"},
      {"links whose accounts are not in the chart", [](TGlgPosting& p) { p.TxTp = "GHOST"; },
       "80 - Linked Transaction Types NOT FOUND for : [01] - GHOST"},
      {"a contra account missing from the chart",
       [](TGlgPosting& p) {
         p.TxTp = "GLJNL";
         p.AmntIncl = 0;
         p.ContraAccNo = 8888;
         p.ContraAmount = 115;
         p.ContraDrCr = "D";
       },
       "80 - Contra GL Account NOT FOUND for : [01] - 8888"},
  };
  // Each case changes one thing on a valid sale, then either expects the posting to be accepted
  // and posted, or refused with the counter untouched.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Posting t;
    TGlgPosting p = t.Sale();
    c.change(p);
    const std::string result = p.GenerateSQL();
    EXPECT_EQ(result, c.result);
    // Period 5 has APOpen 'N' and period 7 has APActive 'N', yet both are accepted once
    // AllowPrevPost is changed. Periods 8 (active flag blank) and 9 (lower-case flags) are
    // accepted outright, since only an exact 'N' stops a posting.
    if (result == "0") {
      // Accepted into the period of its date.
      ASSERT_TRUE(t.PostInBatch(p));
      // Any other accepted date in this table is 2024/06/10, which falls in period 9.
      const std::string ap = p.TranDate == "2024/02/10"   ? "5"
                             : p.TranDate == "2024/04/10" ? "7"
                             : p.TranDate == "2024/05/10" ? "8"
                                                          : "9";
      // MIN equal to MAX, both equal to the expected period, shows every line carries that AP.
      EXPECT_EQ(t.Scalar("SELECT MIN(AP) || '-' || MAX(AP) FROM GLGAccTxans"), ap + "-" + ap);
      continue;
    }
    // Every refusal in this table comes before the number is taken.
    EXPECT_EQ(p.GLTrace(), 0);
    EXPECT_EQ(t.TraceNumber(), "41");
  }
}

// The discount lines post to general-ledger parameters 7 and 2 of the
// posting's company; a discount with nowhere to go is refused, never posted
// to account 0.
TEST(GlgPosting, DocumentDiscountAccountsComeFromTheLedgerParameters) {
  // The messages quote the parameter value as read. A missing row, a row for branch 002 and a row
  // for company 02 all show ''. A non-numeric value ('45OO' has letters), 0, or an account outside
  // the chart are each refused. Parameter 2 is only needed when there is discount tax, and
  // parameter 7 only when there is a discount.
  const struct {
    const char* name;
    const char* setup;  // run on the HQ file
    double discountVat;
    const char* result;
  } cases[] = {
      {"parameter 7 blank", "UPDATE SYSParameter SET ParamValue = '' WHERE ParamNo = 7", 1.5,
       "80 - Document Discount GL Account (GLG Parameter 7) NOT FOUND for : [01] - ''"},
      {"parameter 7 missing", "DELETE FROM SYSParameter WHERE ParamNo = 7", 1.5,
       "80 - Document Discount GL Account (GLG Parameter 7) NOT FOUND for : [01] - ''"},
      {"parameter 7 not a number", "UPDATE SYSParameter SET ParamValue = '45OO' WHERE ParamNo = 7", 1.5,
       "80 - Document Discount GL Account (GLG Parameter 7) NOT FOUND for : [01] - '45OO'"},
      {"parameter 7 of 0", "UPDATE SYSParameter SET ParamValue = '0' WHERE ParamNo = 7", 1.5,
       "80 - Document Discount GL Account (GLG Parameter 7) NOT FOUND for : [01] - '0'"},
      {"parameter 7 not in the chart", "UPDATE SYSParameter SET ParamValue = '4600' WHERE ParamNo = 7", 1.5,
       "80 - Document Discount GL Account (GLG Parameter 7) NOT FOUND for : [01] - '4600'"},
      {"parameter 7 of a branch or of another company does not count",
       "UPDATE SYSParameter SET Branch = '002' WHERE ParamNo = 7;"
       "INSERT INTO SYSParameter (CO, ModCode, ParamNo, ParamValue) VALUES ('02','GLG',7,'4500')",
       1.5, "80 - Document Discount GL Account (GLG Parameter 7) NOT FOUND for : [01] - ''"},
      {"parameter 2 blank with discount tax", "UPDATE SYSParameter SET ParamValue = ' ' WHERE ParamNo = 2", 1.5,
       "80 - VAT on Document Discount GL Account (GLG Parameter 2) NOT FOUND for : [01] - ' '"},
      {"parameter 2 blank without discount tax is not needed",
       "UPDATE SYSParameter SET ParamValue = '' WHERE ParamNo = 2", 0, "0"},
      {"parameter 7 blank without a discount is not needed",
       "UPDATE SYSParameter SET ParamValue = '' WHERE ParamNo IN (2, 7)", -1, "0"},
      {"no inclusive link to give the discount its side",
       "UPDATE GLGTxTpLinks SET AmountType = 'C' WHERE TxTp = 'POSASL' AND AmountType = 'I'", 1.5,
       "80 - Document Discount has no Inclusive (I) Linked Account for : [01] - POSASL"},
  };
  // Each case alters the seeded parameters or links before building the sale.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Posting t;
    qtest::Exec(t.hqPath, c.setup);
    TGlgPosting p = t.Sale();
    // discountVat also picks the shape: below 0 means no discount, 0 means a discount of 10
    // without tax, and otherwise 11.5 discount with that tax.
    if (c.discountVat < 0) {  // no discount at all
      p.AmntIncl = 115;
    } else if (c.discountVat == 0) {  // a discount of 10 without tax
      // 95 + 10 debits equal 91.3 + 13.7 = 105 credits, so only the discount line is added.
      p.AmntIncl = 95;
      p.AmntExcl = 91.3;
      p.AmntTax = 13.7;
      p.DocDiscount = 10;
    } else {
      p.AmntIncl = 103.5;
      p.AmntTax = 13.5;
      p.DocDiscount = 11.5;
      p.DocDiscVAT = c.discountVat;
    }
    ASSERT_EQ(p.GenerateSQL(), c.result);
    // A refused discount takes no number.
    if (std::string(c.result) != "0") {
      EXPECT_EQ(t.TraceNumber(), "41");
      continue;
    }
    ASSERT_TRUE(t.PostInBatch(p));
    // Every accepted case must post only to real accounts, never to account 0.
    for (const GlRow& row : t.Rows()) EXPECT_NE(row.account, 0);
  }
}

// With two inclusive links, 1100 D and 1200 C, the discount of 10 is expected on C, the side of
// 1200. Debits are 100 + 10 = 110 and credits 100 + 10 = 110.
TEST(GlgPosting, TwoInclusiveLinksTheHigherAccountSetsTheDiscountSide) {
  Posting t;
  // Account 1200 is added to the chart without a description; only its presence in the chart
  // matters to the links.
  qtest::Exec(t.hqPath,
              "INSERT INTO GLGAccMaster (CO, GLAccNo) VALUES ('01',1200);"
              "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, AmountType, DrCr) VALUES "
              " ('01','TWOI',1100,'I','D'), ('01','TWOI',1200,'I','C'), ('01','TWOI',5000,'C','D');");
  TGlgPosting p = t.Sale("TWOI");
  // 100 debited and credited through the inclusive links, 10 cost debited;
  // the discount of 10 (no tax) on the credit side balances the cost.
  p.AmntIncl = 100;
  p.AmntExcl = 0;
  p.AmntTax = 0;
  p.AmntCost = 10;
  p.DocDiscount = 10;
  ASSERT_EQ(p.GenerateSQL(), "0");
  ASSERT_TRUE(t.PostInBatch(p));
  EXPECT_EQ(t.Rows(), (std::vector<GlRow>{{1100, "D", 100}, {1200, "C", 100}, {5000, "D", 10}, {4500, "C", 10}}));
  t.ExpectBalancedLines(42);
}

// Credits of 100 and 15 are balanced by the contra debit of 115.
TEST(GlgPosting, ContraLine) {
  Posting t;
  TGlgPosting p = t.Journal();
  p.ContraAccNo = 8400;
  p.ContraAmount = 115;
  p.ContraDrCr = "D";
  // With a contra account the split lines are not looked at.
  p.SplitPost = true;
  p.GLSplitNo = 7;
  p.SplitDRCR = "D";
  t.AddSplits("(7, 5000, 115, 0, 'never posted')");
  ASSERT_EQ(p.GenerateSQL(), "0");
  ASSERT_TRUE(t.PostInBatch(p));
  EXPECT_EQ(t.Rows(), (std::vector<GlRow>{{4000, "C", 100}, {9500, "C", 15}, {8400, "D", 115}}));
  t.ExpectBalancedLines(42);
  // The split row is still there, so the contra path neither posted nor deleted it.
  EXPECT_EQ(t.SplitRows(7), 1);
}

// Split 7 gives 69 - 9 = 60 on 5000 and 63.25 - 8.25 = 55 on 5100, debits of 115 meeting the 115
// credits. The row with account 0 posts nothing, and split 8 belongs to another posting.
TEST(GlgPosting, SplitLinesFromTheWorkDatabase) {
  Posting t;
  t.AddSplits(
      "(7, 5000, 69, 9, 'Stationery'), (7, 0, 50, 0, 'no account: skipped'), (7, 5100, 63.25, 8.25, '  '),"
      " (8, 5000, 10, 0, 'another posting''s split')");
  TGlgPosting p = t.Journal();
  p.SplitPost = true;
  p.GLSplitNo = 7;
  p.SplitDRCR = "D";
  ASSERT_EQ(p.GenerateSQL(), "0");
  ASSERT_TRUE(t.PostInBatch(p));
  // The split amounts are the rows' amounts less their tax.
  EXPECT_EQ(t.Rows(), (std::vector<GlRow>{{4000, "C", 100}, {9500, "C", 15}, {5000, "D", 60}, {5100, "D", 55}}));
  t.ExpectBalancedLines(42);
  // A split row's own Details replace the posting's; blank Details ('  ') fall back to "Sale
  // INV1".
  EXPECT_EQ(t.Scalar("SELECT Details FROM GLGAccTxans WHERE GLAccNo = 5000"), "Stationery");
  EXPECT_EQ(t.Scalar("SELECT Details FROM GLGAccTxans WHERE GLAccNo = 5100"), "Sale INV1");
  // Every row of split 7 is removed, the skipped account-0 row included, while split 8 is left.
  EXPECT_EQ(t.SplitRows(7), 0);
  EXPECT_EQ(t.SplitRows(8), 1);
  // The delete succeeded, so nothing was kept for a later retry.
  EXPECT_FALSE(std::filesystem::exists(t.ctx.CurrentDir + "SQLLocal.TXT"));
}

TEST(GlgPosting, SplitAccountMissingFromTheChart) {
  Posting t;
  // 6666 is not in the chart of company 01.
  t.AddSplits("(7, 5000, 60, 0, ''), (7, 6666, 55, 0, '')");
  TGlgPosting p = t.Journal();
  p.SplitPost = true;
  p.GLSplitNo = 7;
  p.SplitDRCR = "D";
  // The missing account leaves its 55 out of the check, so the journal is short.
  EXPECT_EQ(p.GenerateSQL(),
            "999 - TxTp : GLJNL - Account: D001 - DocNo: INV1\rDr/Cr Posting Mismatch. DR = 60 - CR = 115");
  // A refused balance check leaves the split rows where they were.
  EXPECT_EQ(t.SplitRows(7), 2);
  // Balanced without it, the lines refuse the row after the number is taken;
  // the work rows go all the same.
  p.AmntExcl = 45;
  p.AmntTax = 15;
  EXPECT_EQ(p.GenerateSQL(), "80 - Contra GL Account NOT FOUND for : [01] - 6666");
  // The refused posting has no statements to hand over, so asking for them throws.
  EXPECT_THROW((void)p.ReturnSQL(), qrec::RecordError);
  // This time the number was taken (41 to 42) before the missing account stopped the posting, and
  // the number is not given back.
  EXPECT_EQ(t.TraceNumber(), "42");
  EXPECT_EQ(t.SplitRows(7), 0);
}

// SQLite cannot delete from a plain view, so the split rows can be read and posted but their
// delete fails.
TEST(GlgPosting, AFailedSplitDeleteIsKeptInSQLLocalAndChangesNothing) {
  Posting t;
  // Rows that can be read but not deleted: the work table is a view here.
  t.ctx.vData.QuenlorTILL.ExecuteBatch(
      "DROP TABLE TempGLGSplits;"
      "CREATE TABLE SplitSource (GLSplitNo INTEGER, GLAccNo INTEGER, Amount REAL, VATAmount REAL, Details TEXT);"
      "CREATE VIEW TempGLGSplits AS SELECT * FROM SplitSource;"
      "INSERT INTO SplitSource VALUES (7, 5000, 115, 0, 'Stationery');");
  TGlgPosting p = t.Journal();
  p.SplitPost = true;
  p.GLSplitNo = 7;
  p.SplitDRCR = "D";
  ASSERT_EQ(p.GenerateSQL(), "0");
  ASSERT_TRUE(t.PostInBatch(p));
  // The ledger lines are posted in full although the delete failed.
  EXPECT_EQ(t.Rows(), (std::vector<GlRow>{{4000, "C", 100}, {9500, "C", 15}, {5000, "D", 115}}));
  // The refused delete statement is written as it was sent, with its odd spacing, to SQLLocal.TXT
  // in CurrentDir.
  EXPECT_EQ(qtest::ReadFile(t.ctx.CurrentDir + "SQLLocal.TXT"), "DELETE FROM TempGLGSplits  WHERE GLSplitNo = '7'");
  EXPECT_EQ(t.SplitRows(7), 1);
  // The failed delete leaves no transaction open on the work connection.
  EXPECT_FALSE(t.ctx.vData.QuenlorTILL.InTransaction());
}

// Every text reaches the table cut to its column's width, on every kind of
// line, with the widths enforced as SQL Server enforces them; cut, the lines
// are still one balanced posting under one trace number, each amount in the
// column of the side its DrCr shows.
TEST(GlgPosting, EveryTextIsCutToItsColumnWidth) {
  using Text = std::string TGlgPosting::*;
  // 96 + 18 = 114 characters, cut to 100.
  const std::string details = std::string(96, 'd') + " and 20 more chars";
  // Member pointers let one loop set every text field, and another check what each column stored.
  // The stored values show the widths: 100 for Details, 50 for Remarks and Refs, 20 for DocNo and
  // DTOMacID, 10 for branch, account, cost centre, dates and user, 8 for time, 6 for DocTxTp, 1
  // for the flags.
  const struct {
    const char* column;
    Text property;
    std::string value, stored;
  } fields[] = {
      // A date-time where a date belongs: the period is still found by it.
      {"TranDate", &TGlgPosting::TranDate, "2024/03/07 09:05:03", "2024/03/07"},
      {"Details", &TGlgPosting::Details, details, details.substr(0, 100)},
      {"SourceBranch", &TGlgPosting::SourceBranch, "002-NORTH-MALL", "002-NORTH-"},
      // The cut ends on a quote, which is then doubled once, never split.
      {"Remarks", &TGlgPosting::Remarks, std::string(49, 'r') + "'s till 3", std::string(49, 'r') + "'"},
      {"Account", &TGlgPosting::Account, "D0001-BRANCH", "D0001-BRAN"},
      {"DocNo", &TGlgPosting::DocNo, "INV-2024-03-07-000001-A", "INV-2024-03-07-00000"},
      {"DocTxTp", &TGlgPosting::DocTxTp, "POSASL2", "POSASL"},
      {"Ref1", &TGlgPosting::Ref1, std::string(60, '1'), std::string(50, '1')},
      {"Ref2", &TGlgPosting::Ref2, std::string(51, '2'), std::string(50, '2')},
      {"Ref3", &TGlgPosting::Ref3, std::string(50, '3'), std::string(50, '3')},
      {"CostCenter", &TGlgPosting::CostCenter, "CENTRE-NORTH", "CENTRE-NOR"},
      {"Reversal", &TGlgPosting::Reversal, "No", "N"},
      {"Recon", &TGlgPosting::Recon, "No", "N"},
      {"ReconDate", &TGlgPosting::ReconDate, "2024/03/31 17:00", "2024/03/31"},
      {"PostingDate", &TGlgPosting::PostingDate, "2024/03/08 10:00:00", "2024/03/08"},
      {"DTODate", &TGlgPosting::DTODate, "2024/03/07 09:05:03", "2024/03/07"},
      {"DTOTime", &TGlgPosting::DTOTime, "09:05:03.250", "09:05:03"},
      {"DTOUser", &TGlgPosting::DTOUser, "HEADOFFICE-SERVER", "HEADOFFICE"},
      {"DTOMacID", &TGlgPosting::DTOMacID, "00-1A-2B-3C-4D-5E-6F-70", "00-1A-2B-3C-4D-5E-6F"},
  };
  // Each shape exercises another kind of line: link and discount lines, a contra line, a split
  // line, and a cost link whose side text is too long. The count is the number of lines each must
  // produce.
  const struct {
    const char* name;
    const char* txTp;
    void (*shape)(Posting&, TGlgPosting&);
    size_t lines;
  } postings[] = {
      {"a sale with a document discount: link and discount lines", "POSASL",
       [](Posting&, TGlgPosting& p) {
         p.AmntIncl = 103.5;
         p.AmntTax = 13.5;
         p.DocDiscount = 11.5;
         p.DocDiscVAT = 1.5;
       },
       5},
      {"a journal against a contra account", "GLJNL",
       [](Posting&, TGlgPosting& p) {
         p.AmntIncl = 0;
         p.ContraAccNo = 8400;
         p.ContraAmount = 115;
         p.ContraDrCr = "D";
       },
       3},
      {"a journal against split lines", "GLJNL",
       [](Posting& t, TGlgPosting& p) {
         p.AmntIncl = 0;
         t.AddSplits("(7, 5000, 115, 0, '')");
         p.SplitPost = true;
         p.GLSplitNo = 7;
         p.SplitDRCR = "D";
       },
       3},
      // "Dr" is not "D": the line is a credit, and its cut side must say so.
      {"a link whose side text is longer than the column", "ODDSIDE",
       [](Posting& t, TGlgPosting& p) {
         // 'Dr' is two characters on a one-character column. The expected result is a credit
         // stored as 'C': cost credit 115 against contra debit 115.
         qtest::Exec(t.hqPath, "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, AmountType, DrCr) VALUES "
                               "('01','ODDSIDE',5000,'C','Dr')");
         p.AmntIncl = p.AmntExcl = p.AmntTax = 0;
         p.AmntCost = 115;
         p.ContraAccNo = 8400;
         p.ContraAmount = 115;
         p.ContraDrCr = "D";
       },
       2},
  };
  for (const auto& posting : postings) {
    SCOPED_TRACE(posting.name);
    Posting t;
    // From here on the HQ table refuses overlong texts, so any field left uncut would make the
    // batch fail.
    qtest::RefuseOverlongTexts<qrec::TGlgAccTxans>(t.hqPath, "GLGAccTxans");
    TGlgPosting p = t.Sale(posting.txTp);
    for (const auto& f : fields) p.*f.property = f.value;
    // "STD" must arrive as "ST" on lines that carry a tax code and as '' on the others (checked
    // below).
    p.VATCode = "STD";
    posting.shape(t, p);
    ASSERT_EQ(p.GenerateSQL(), "0");
    ASSERT_TRUE(t.PostInBatch(p)) << (t.ui.sqlErrors.empty() ? "" : t.ui.sqlErrors.back());
    ASSERT_EQ(t.Scalar("SELECT COUNT(*) FROM GLGAccTxans"), std::to_string(posting.lines));
    t.ExpectBalancedLines(42);
    // SELECT DISTINCT returning one row shows every line, discount and split lines included,
    // stored the same cut value. This holds for Remarks too: its 50-character prefix is unchanged
    // when the suffix is added before the cut.
    for (const auto& f : fields) {
      SCOPED_TRACE(f.column);
      EXPECT_EQ(qtest::QueryRows(t.hqPath, std::string("SELECT DISTINCT ") + f.column + " FROM GLGAccTxans"),
                (qtest::Rows{{f.stored}}));
    }
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM GLGAccTxans WHERE VATCode NOT IN ('', 'ST')"), "0");
    EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM GLGAccTxans WHERE DrCr NOT IN ('D', 'C')"), "0");
  }
}

// The discount lines' remarks are the posting's remarks with their suffix,
// cut after the suffix is added.
TEST(GlgPosting, DiscountRemarksAreCutAfterTheirSuffix) {
  Posting t;
  // With overlong texts refused, cutting before adding the suffix would still fit, but would keep
  // the wrong text.
  qtest::RefuseOverlongTexts<qrec::TGlgAccTxans>(t.hqPath, "GLGAccTxans");
  TGlgPosting p = t.Sale();
  p.Remarks = "  Point of Sale Account Sale  ";  // 26 characters once trimmed
  p.AmntIncl = 103.5;
  p.AmntTax = 13.5;
  p.DocDiscount = 11.5;
  p.DocDiscVAT = 1.5;
  ASSERT_EQ(p.GenerateSQL(), "0");
  ASSERT_TRUE(t.PostInBatch(p)) << (t.ui.sqlErrors.empty() ? "" : t.ui.sqlErrors.back());
  EXPECT_EQ(qtest::QueryRows(t.hqPath, "SELECT GLAccNo, Remarks FROM GLGAccTxans WHERE GLAccNo IN (4500, 9510)"),
            (qtest::Rows{{"4500", "Point of Sale Account Sale Document Discount"},
                         {"9510", "Point of Sale Account Sale VAT on Document Discoun"}}));
}

// Two cases: no numbering row for the company, and a numbering row whose update the database
// refuses.
TEST(GlgPosting, TraceNumberRowMissingOrFrozen) {
  {
    Posting t;
    // Removes the only GLG numbering row, so there is nothing to increment.
    qtest::Exec(t.hqPath, "DELETE FROM SysNumbers WHERE ModCode = 'GLG'");
    TGlgPosting p = t.Sale();
    EXPECT_EQ(p.GenerateSQL(), "99 - NO Trace Numbering Record Found for Company : 01");
    EXPECT_EQ(p.GLTrace(), 0);
    // The direct lookup also yields 0, and a missing row is not logged as an SQL error.
    EXPECT_EQ(SysGLG::glg_GetNextTraceNo(t.ctx), 0);
    EXPECT_TRUE(t.ui.sqlErrors.empty());
  }
  {
    // The trigger is created through a separate raw connection on the same file, so the fixture's
    // connections meet it only when they update SysNumbers.
    Posting t;
    // An update the database refuses.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(t.hqPath.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER Frozen BEFORE UPDATE ON SysNumbers "
                           "BEGIN SELECT RAISE(ABORT, 'numbers are frozen'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    TGlgPosting p = t.Sale();
    const std::string result = p.GenerateSQL();
    // rfind with position 0 tests that the result starts with this text; more text may follow.
    EXPECT_EQ(result.rfind("99 - SQL Error Updating SYSNUMBERS - numbers are frozen", 0), 0u) << result;
    EXPECT_EQ(p.GLTrace(), 0);
    // The failed update leaves no transaction open on the HQ connection.
    EXPECT_FALSE(t.ctx.vData.Quenlor.InTransaction());

    EXPECT_EQ(SysGLG::glg_GetNextTraceNo(t.ctx), 0);
    // One error is recorded in ui.sqlErrors across both attempts, and it names the trigger's
    // message.
    ASSERT_EQ(t.ui.sqlErrors.size(), 1u);
    EXPECT_NE(t.ui.sqlErrors[0].find("numbers are frozen"), std::string::npos);
    // The refused update is written to HOSQLError.TXT in ExeDir: 41 + 1 for RecID 1, the only
    // seeded numbering row.
    EXPECT_EQ(qtest::ReadFile(t.ctx.ExeDir + "HOSQLError.TXT"),
              "UPDATE SYSNumbers SET Number = '42' WHERE RecID = '1'");
    // The counter keeps its old value.
    EXPECT_EQ(t.TraceNumber(), "41");
  }
}

// The number is taken when the posting is generated, outside the caller's batch. A later failure
// of that batch does not roll it back.
TEST(GlgPosting, ANumberOnceTakenStaysUsed) {
  Posting t;
  TGlgPosting p = t.Journal();
  p.SplitPost = true;
  p.GLSplitNo = 7;
  p.SplitDRCR = "D";
  // The split rows balance the check but one of them fails in the lines.
  t.AddSplits("(7, 5000, 60, 0, ''), (7, 5100, 55, 0, '')");
  ASSERT_EQ(p.GenerateSQL(), "0");
  EXPECT_EQ(p.GLTrace(), 42);
  // The caller's batch fails: the number is not given back.
  qshell::sg_AddSQL(t.ctx, "INSERT INTO NoSuchTable VALUES ('1')", "NEW");
  qshell::sg_AddSQL(t.ctx, p.ReturnSQL());
  EXPECT_FALSE(qshell::sg_ExecSQL(t.ctx));
  EXPECT_EQ(t.Scalar("SELECT COUNT(*) FROM GLGAccTxans"), "0");
  // The next posting takes the next number.
  TGlgPosting q = t.Sale();
  ASSERT_EQ(q.GenerateSQL(), "0");
  // 43, not 42: the number lost with the failed batch stays used.
  EXPECT_EQ(q.GLTrace(), 43);
  ASSERT_TRUE(t.PostInBatch(q));
  t.ExpectBalancedLines(43);
}

// Two server processes on one HQ file: every number is issued once.
TEST(GlgPosting, TwoProcessesNeverShareATraceNumber) {
  Posting t;
  constexpr int kEach = 100;
  std::vector<int32_t> postingNumbers, lookupNumbers;
  std::string errorsA, errorsB;  // each written by one thread, read after both ended
  // Both handles given to the posting are this thread's own HQ connection.
  auto postings = [&] {
    try {
      qtest::HqContext other;
      other.ctx.vData.Quenlor.SetConnectString("Database=" + qdb::ConnectValue(t.hqPath) + ";", "SQLITE");
      other.ctx.vData.Quenlor.Connect();
      other.ctx.CO = "01";
      for (int i = 0; i < kEach; ++i) {
        TGlgPosting p(other.ctx.vData.Quenlor, other.ctx.vData.Quenlor, other.ctx.CurrentDir);
        p.Prepare();
        p.CO = "01";
        p.TxTp = "POSASL";
        p.TranDate = "2024/03/07";
        p.SourceBranch = "002";
        p.AmntIncl = 115;
        p.AmntExcl = 100;
        p.AmntTax = 15;
        const std::string result = p.GenerateSQL();
        // The first refusal is kept and the thread stops, so fewer than kEach numbers then fail
        // the size check below.
        if (result != "0") {
          errorsA = result;
          return;
        }
        postingNumbers.push_back(p.GLTrace());
      }
    } catch (const std::exception& e) {
      errorsA = e.what();
    }
  };
  auto lookups = [&] {
    try {
      qtest::HqContext other;
      other.ctx.vData.Quenlor.SetConnectString("Database=" + qdb::ConnectValue(t.hqPath) + ";", "SQLITE");
      other.ctx.vData.Quenlor.Connect();
      other.ctx.CO = "01";
      // Each call takes and keeps one number, as a posting would.
      for (int i = 0; i < kEach; ++i) lookupNumbers.push_back(SysGLG::glg_GetNextTraceNo(other.ctx));
    } catch (const std::exception& e) {
      errorsB = e.what();
    }
  };
  // Each thread writes only its own vector and error string; both are read after both joins.
  std::thread a(postings), b(lookups);
  a.join();
  b.join();
  EXPECT_EQ(errorsA, "");
  EXPECT_EQ(errorsB, "");
  ASSERT_EQ(postingNumbers.size(), static_cast<size_t>(kEach));
  ASSERT_EQ(lookupNumbers.size(), static_cast<size_t>(kEach));
  std::vector<int32_t> all = postingNumbers;
  all.insert(all.end(), lookupNumbers.begin(), lookupNumbers.end());
  std::sort(all.begin(), all.end());
  std::vector<int32_t> expected(2 * kEach);
  // 2 × 100 numbers starting one past the seeded 41.
  for (int i = 0; i < 2 * kEach; ++i) expected[static_cast<size_t>(i)] = 42 + i;
  EXPECT_EQ(all, expected);
  EXPECT_EQ(t.TraceNumber(), "241");
}

// The texts SQL Server receives and no test here can run against it.
TEST(GlgPosting, TraceNumberStatementsAsSqlServerReceivesThem) {
  EXPECT_EQ(qrec::GlgTraceReadSQL("01"),
            "SELECT RECID, NUMBER FROM SYSNUMBERS WITH (UPDLOCK) \r\n"
            " WHERE CO = '01'\r\n"
            " AND MODCODE = 'GLG'\r\n"
            " AND TXTP = 'GLGTRC'");
  // The update targets the row found by the read through its RecID, with the new number written as
  // quoted text.
  EXPECT_EQ(qrec::GlgTraceUpdateSQL(42, 7), "UPDATE SYSNumbers SET Number = '42' WHERE RecID = '7'");
}

// Link lines name VATAmount and ReconNo in their column list, while discount lines omit both.
// Every value, numbers included, is sent quoted as text.
TEST(GlgPosting, LinesAsSqlServerReceivesThem) {
  Posting t;
  TGlgPosting p = t.Sale();
  p.AmntIncl = 103.5;
  p.AmntTax = 13.5;
  p.DocDiscount = 11.5;
  p.DocDiscVAT = 1.5;
  p.DTOUser = "HQSVR";
  p.DTOMacID = "1A2B";
  ASSERT_EQ(p.GenerateSQL(), "0");
  // Shared prefix of the three link-line inserts.
  const std::string link =
      "INSERT INTO GLGAccTxans (  [CO], [GLAccNo], [GLSubAccNo], [GLTrace], [AP], [TranDate], [TxTp], [Details], "
      "  [Debit], [Credit], [Amount], [DrCr], [SourceBranch], [Remarks], [Account],  [DocNo], [DocTxTp], [Ref1], "
      "[Ref2], [Ref3], [VATCode], [VATAmount],  [CostCenter], [Reversal], [Recon], [ReconDate], [ReconNo], "
      "[PostingDate],  [DTODate], [DTOTime], [DTOUser], [DTOMacID]    ) VALUES ( ";
  const std::string other =
      "INSERT INTO GLGAccTxans (  [CO], [GLAccNo], [GLSubAccNo], [GLTrace], [AP], [TranDate], [TxTp], [Details], "
      "  [Debit], [Credit], [Amount], [DrCr], [SourceBranch], [Remarks], [Account],  [DocNo], [DocTxTp], [Ref1], "
      "[Ref2], [Ref3], [VATCode], [CostCenter], [Reversal],  [Recon], [ReconDate], [PostingDate], [DTODate], "
      "[DTOTime], [DTOUser], [DTOMacID]    ) VALUES ( ";
  // Blank ReconDate, ReconNo 0, then the posting date and stamps. The date and time come from the
  // fixed clock; the user and machine come from the posting.
  const std::string tail = "'','N','N','','0','2024/03/07','2024/03/07','09:05:03','HQSVR','1A2B');";
  EXPECT_EQ(p.ReturnSQL(),
            link +
                "'01','1100','0','42','6','2024/03/07','POSASL','Sale INV1','103.5','0','103.5','D','002',"
                "' Till 3 ','D001','INV1','POSASL','','','','','0'," +
                tail + link +
                "'01','4000','0','42','6','2024/03/07','POSASL','Sale INV1','0','100','100','C','002',"
                "' Till 3 ','D001','INV1','POSASL','','','','S','13.5'," +
                tail + link +
                "'01','9500','0','42','6','2024/03/07','POSASL','Sale INV1','0','13.5','13.5','C','002',"
                "' Till 3 ','D001','INV1','POSASL','','','','','0'," +
                tail + other +
                "'01','4500','0','42','6','2024/03/07','POSASL','Sale INV1','11.5','0','11.5','D','002',"
                "'Till 3 Document Discount','D001','INV1','POSASL','','','','S','','N','N','','2024/03/07',"
                "'2024/03/07','09:05:03','HQSVR','1A2B');" +
                other +
                "'01','9510','0','42','6','2024/03/07','POSASL','Sale INV1','0','1.5','1.5','C','002',"
                "'Till 3 VAT on Document Discount','D001','INV1','POSASL','','','','S','','N','N','',"
                "'2024/03/07','2024/03/07','09:05:03','HQSVR','1A2B');");
}
