// Sales journal posting: journal rows seeded at HQ, the posting run for a
// trigger's company, branch and day, then the ledger lines and marks asserted.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cashoffice/SysGLGPostSalesJournals.h"
#include "platform/Formats.h"
#include "records/vtGlgAccTxans.h"
#include "support/ColumnWidths.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

using SysGLGPostSalesJournals::glsjp_Read_Journals;

namespace {

// The day every journal row carries unless a test overrides TranDate, and the day Post asks
// glsjp_Read_Journals to post; a row of another day is not read, as NoRowsForTheDay shows.
constexpr const char* kDay = "2024/03/06";

// Statements the server's own splitter would cut apart (a trigger body).
void RawExec(const std::string& path, const std::string& sql) {
  // Runs the text through one sqlite3_exec on its own connection to the HQ file, so a CREATE
  // TRIGGER body keeps its inner semicolons instead of being cut into separate statements.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // Closed before the assert, because a failing ASSERT returns from the function and would
  // otherwise leave the connection open.
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << (err ? err : "");
}

// Each test gets a fresh HQ through the member f. The seeds are the trace counter, the tenders of
// companies 01 and 02 with their ledger accounts, and the links of the sale, refund and
// cash-movement types. Cash-office rows (POSCOG) have no links here; they post from the tender
// accounts and the GL parameters instead.
class SalesJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    // The trace counter starts at 41 and each row posted takes the next number, so the first row
    // posted in a test gets trace 42; a row that fails after taking its number leaves a gap, as
    // FailedCommitLeavesTheRowUnpostedAndGoesOn shows.
    f.Hq("INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',41);"
         "INSERT INTO SYSTender (CO, TenderType, TenderDesc, GLAcNo) VALUES ('01','CA','Cash',8400),"
         "('01','CQ','Cheques',8410),('01','CR','Cards',8420),('01','VC','Vouchers',8430),"
         "('01','WL','eWallets',8450),('01','ACC','Account Sales',8460),('02','CA','Cash',1);"
         "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, AmountType, DrCr) VALUES "
         "('01','POSCSH',8000,'I','D'),('01','POSCSH',3000,'E','C'),('01','POSCSH',9500,'T','C'),"
         "('01','POSCSH',5000,'C','D'),('01','POSCSH',1400,'C','C'),"
         "('01','POSRFD',8000,'I','C'),('01','POSRFD',3000,'E','D'),"
         "('01','POSCPC',8000,'I','D');");
    Params();
  }

  // The parameters and the trigger context, as a test case starts them.
  void Params() {
    // Cleared first so that a loop case which broke a parameter, such as par_GLG[24] = "R24", does
    // not carry it into the next case.
    f.ctx.ParamTables = {};
    auto& p = f.ctx.ParamTables;
    p.par_CO[1] = "15";
    p.par_CO[91] = "N";
    // TenderAmount1 of a cash-office row posts to 8460, the account of tender type ACC, with the
    // detail "Account Sales".
    p.par_Branch[10] = "ACC";
    // Accounts the tests see on the lines: 9500 the VAT credit of a cash movement, 9510 VAT on
    // document discount, 8000 the total cash on hand, 9520 document discount, 8500 rounding, 8510
    // float variance.
    p.par_GLG[1] = "9500";
    p.par_GLG[2] = "9510";
    p.par_GLG[6] = "8000";
    p.par_GLG[7] = "9520";
    p.par_GLG[24] = "8500";
    p.par_GLG[25] = "8510";
    p.par_GLG[26] = "8520";
    p.par_GLG[27] = "8530";
    f.ctx.CO = "01";
    f.ctx.BRANCH = "001";
    f.ctx.SHGLG = "001";
    f.ctx.CurTrig.CO = "01";
    f.ctx.CurTrig.Branch = "001";
    f.ctx.CurTrig.TxTp = "POSCOF";
    // Status "1" is the trigger's starting state; a failed run sets it to "5", so CashMovements
    // puts it back before posting again.
    f.ctx.CurTrig.Status = "1";
  }

  // A journal row of the day at HQ; returns its RecID.
  int64_t Journal(const std::string& txTp, const std::map<std::string, std::string>& values = {}) {
    // Values are SQL literals put into the statement as given, so text values need their own
    // quotes ("'CASHIN'") while numbers go bare; the Details default "Day 06 ", trailing space
    // included, starts every line's detail text.
    std::map<std::string, std::string> v = {{"CO", "'01'"},          {"Branch", "'001'"},
                                            {"SourceBranch", "'001'"}, {"TranDate", std::string("'") + kDay + "'"},
                                            {"TxTp", "'" + txTp + "'"}, {"Details", "'Day 06 '"},
                                            {"Reference", "'REF6'"}};
    // A caller's value replaces the default of the same column, e.g. TranDate for a row of another
    // day or CO for company 02.
    for (const auto& [k, val] : values) v[k] = val;
    std::string cols, vals;
    // Both strings are built in one pass over the map, so column names and values stay paired in
    // key order.
    for (const auto& [k, val] : v) {
      cols += (cols.empty() ? "" : ",") + k;
      vals += (vals.empty() ? "" : ",") + val;
    }
    f.Hq("INSERT INTO GLGSalesPosting (" + cols + ") VALUES (" + vals + ")");
    // The new row is taken to be the one with the highest RecID.
    return qplat::StrToInt(f.HqScalar("SELECT MAX(RecID) FROM GLGSalesPosting"));
  }

  int64_t Sale(const std::map<std::string, std::string>& extra = {}) {
    // A balanced sale: 115 inclusive = 100 exclusive + 15 VAT, cost 60. Through the POSCSH links
    // it gives five lines, debits 5000 60 + 8000 115 = 175 against credits 1400 60 + 3000 100 +
    // 9500 15 = 175.
    std::map<std::string, std::string> v = {
        {"TotalIncl", "115"}, {"TotalExcl", "100"}, {"TotalVAT", "15"}, {"TotalCost", "60"}};
    for (const auto& [k, val] : extra) v[k] = val;
    return Journal("POSCSH", v);
  }

  // Posts the unposted rows of the context's company and branch on kDay; rows whose TxTp is in
  // skip are left as they are. Returns false when a row fails, with the cause in
  // CurTrig.ReturnMsg.
  bool Post(const std::vector<std::string>& skip = {}) { return glsjp_Read_Journals(f.ctx, kDay, skip); }

  // Reads "Posted|PostDate|GLTrace"; a row no run has marked reads "||0".
  std::string Posted(int64_t recId) {
    return f.HqScalar("SELECT Posted || '|' || PostDate || '|' || GLTrace FROM GLGSalesPosting WHERE RecID = " +
                      std::to_string(recId));
  }

  // The lines of one trace, "account side amount" in the order written, with
  // the columns asked for appended.
  std::vector<std::string> Lines(int64_t trace, const std::string& extra = "") {
    // Opens its own connection to the HQ file and lists the trace's lines in RecID order, the
    // order the posting wrote them.
    auto c = qtest::OpenDb(f.hqPath);
    auto rs = c->Query("SELECT GLAccNo || ' ' || DrCr || ' ' || Amount || ' ' || Debit || '/' || Credit" +
                       (extra.empty() ? "" : " || ' ' || " + extra) + " AS L FROM GLGAccTxans WHERE GLTrace = " +
                       std::to_string(trace) + " ORDER BY RecID");
    std::vector<std::string> out;
    for (; !rs.Eof(); rs.Next()) out.push_back(rs["L"].AsString());
    return out;
  }

  // The server fixture: the HQ database the posting reads and writes, and the context passed to
  // glsjp_Read_Journals.
  qtest::ServerFixture f;
};

// The cash-office row, inserted first, takes trace 42 with two lines and the sale 43 with five;
// the counter is left at the last trace used.
TEST_F(SalesJournal, EachRowTakesItsOwnTraceAndTransaction) {
  const auto cog = Journal("POSCOG", {{"Cash", "100"}});
  const auto sale = Sale();
  EXPECT_TRUE(Post());
  EXPECT_EQ(Posted(cog), "Y|2024/03/06|42");
  EXPECT_EQ(Posted(sale), "Y|2024/03/06|43");
  EXPECT_EQ(f.HqScalar("SELECT Number FROM SysNumbers WHERE TxTp = 'GLGTRC'"), "43");
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 42"), 2);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 43"), 5);
  EXPECT_EQ(f.HqScalar("SELECT group_concat(DISTINCT AP || ':' || TranDate || ':' || TxTp || ':' || DocTxTp) "
                       "FROM GLGAccTxans WHERE GLTrace = 43"),
            "100:2024/03/06:POSCSH:POSCSH");
  EXPECT_EQ(f.ctx.CurTrig.ReturnMsg, "");
}

TEST_F(SalesJournal, CashOfficeRowPostsEachTenderAgainstCashOnHand) {
  // Worked totals: rounding 0.3 down less 0.1 up is a 0.2 debit to 8500; a float variance of -5 is
  // a 5 debit to 8510; vouchers are the one credit tender. Debits 1000 + 0.2 + 200 + 300 + 75 + 25
  // + 5 = 1605.2, less vouchers 50, leave 1555.2 credited to the total cash on hand 8000.
  // Transfers write no line.
  Journal("POSCOG", {{"Cash", "1000"},      {"RoundingDown", "0.3"}, {"RoundingUp", "0.1"},
                     {"Cheques", "200"},    {"CreditCards", "300"}, {"Vouchers", "50"},
                     {"TenderAmount1", "75"}, {"Wallets", "25"},     {"FloatVariance", "-5"},
                     {"Transfers", "999"}});
  ASSERT_TRUE(Post());
  EXPECT_EQ(Lines(42, "DocNo || '|' || Details || '|' || Ref1 || '|' || Ref3 || '|' || VATCode"),
            (std::vector<std::string>{
                "8400 D 1000.0 1000.0/0.0 |Day 06 [Cash]|REF6|Day 06 [Cash]|",
                "8500 D 0.2 0.2/0.0 |Day 06 [Rounding]|REF6|Day 06 [Rounding]|",
                "8410 D 200.0 200.0/0.0 |Day 06 [Cheques]|REF6|Day 06 [Cheques]|",
                "8420 D 300.0 300.0/0.0 CreditCards|Day 06 [Credit Cards]|REF6|Day 06 [CreditCards]|",
                "8430 C 50.0 0.0/50.0 |Day 06 [Vouchers]|REF6|Day 06 [Vouchers]|",
                "8460 D 75.0 75.0/0.0 |Day 06 Account Sales|REF6|Day 06 [T1]|",
                "8450 D 25.0 25.0/0.0 eWallets|Day 06 [eWallets]|REF6|Day 06 [Wallets]|",
                "8510 D 5.0 5.0/0.0 |Day 06 [Float Variance]|REF6|Day 06 [FV]|",
                "8000 C 1555.2 0.0/1555.2 |Day 06 [Total COH]|REF6|Day 06 [COG]|"}));
  // The lines balance: debits and credits differ by nothing once rounded to six places.
  EXPECT_EQ(f.HqScalar("SELECT ROUND(SUM(Debit) - SUM(Credit), 6) FROM GLGAccTxans"), "0");
}

TEST_F(SalesJournal, CashOfficeWithoutTenderLines) {
  // GL parameter 38 set leaves out the tender lines (cash and vouchers here); rounding, float
  // variance and the total line remain.
  f.ctx.ParamTables.par_GLG[38] = "Y";
  Journal("POSCOG", {{"Cash", "1000"}, {"RoundingDown", "0.3"}, {"RoundingUp", "0.1"}, {"Vouchers", "50"},
                     {"FloatVariance", "-5"}});
  ASSERT_TRUE(Post());
  EXPECT_EQ(Lines(42), (std::vector<std::string>{"8500 D 0.2 0.2/0.0", "8510 D 5.0 5.0/0.0",
                                                 "8000 D 44.8 44.8/0.0"}));
}

TEST_F(SalesJournal, SaleFollowsItsLinksInAccountOrder) {
  // With a document discount of 10 and its VAT 1.3, debits 60 + 106.3 + 10 = 176.3 equal credits
  // 60 + 106.3 + 8.7 + 1.3 = 176.3. The linked lines come in account order, then the discount
  // pair, the only lines with Remarks and PostingDate.
  const auto sale = Sale({{"TotalExcl", "106.3"}, {"TotalIncl", "106.3"}, {"TotalVAT", "8.7"},
                          {"DocDiscount", "10"}, {"DocDiscVAT", "1.3"}});
  ASSERT_TRUE(Post()) << f.ctx.CurTrig.ReturnMsg;
  EXPECT_EQ(Posted(sale), "Y|2024/03/06|42");
  EXPECT_EQ(Lines(42, "VATAmount || ' ' || VATCode || ' ' || Remarks || ' ' || PostingDate"),
            (std::vector<std::string>{
                "1400 C 60.0 0.0/60.0 0.0 C  ", "3000 C 106.3 0.0/106.3 8.7 C  ", "5000 D 60.0 60.0/0.0 0.0 C  ",
                "8000 D 106.3 106.3/0.0 0.0 C  ", "9500 C 8.7 0.0/8.7 0.0 C  ",
                "9520 D 10.0 10.0/0.0 1.3 S Document Discount on Sales 2024/03/06",
                "9510 C 1.3 0.0/1.3 0.0  VAT on Document Discount 2024/03/06"}));
}

// A journal whose description is longer than the ledger's column: with the
// widths enforced as SQL Server enforces them, the row still posts, its lines
// carrying the description cut to 100 characters.
TEST_F(SalesJournal, ALongDescriptionIsCutToTheLedgersWidth) {
  // The HQ table now refuses a text longer than the width the record type gives its column, as SQL
  // Server would.
  qtest::RefuseOverlongTexts<qrec::TGlgAccTxans>(f.hqPath, "GLGAccTxans");
  // 95 + 10 = 105 characters, past both the 100 of the sale lines and the 50 of the cash-office
  // lines.
  const std::string details = std::string(95, 'd') + " of day 06";
  const auto sale = Sale({{"Details", "'" + details + "'"}, {"TotalExcl", "106.3"}, {"TotalIncl", "106.3"},
                          {"TotalVAT", "8.7"}, {"DocDiscount", "10"}, {"DocDiscVAT", "1.3"}});
  const auto cog = Journal("POSCOG", {{"Details", "'" + details + "'"}, {"Cash", "100"}});
  ASSERT_TRUE(Post()) << f.ctx.CurTrig.ReturnMsg;
  EXPECT_EQ(Posted(sale), "Y|2024/03/06|42");
  EXPECT_EQ(Posted(cog), "Y|2024/03/06|43");
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 42"), 7);
  EXPECT_EQ(f.HqRows("SELECT DISTINCT Details FROM GLGAccTxans WHERE GLTrace = 42"),
            (qtest::Rows{{details.substr(0, 100)}}));
  // The cash-office lines keep their own, shorter cut.
  EXPECT_EQ(f.HqRows("SELECT DISTINCT Details FROM GLGAccTxans WHERE GLTrace = 43"),
            (qtest::Rows{{details.substr(0, 50)}}));
}

TEST_F(SalesJournal, BalanceRulesAndSideTurns) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> row;
    bool posted;
    std::vector<std::string> lines;
    std::string message;
  };
  // First case: 115.07 inclusive against 100 + 15 leaves debits 0.07 over; the difference goes to
  // cost, 1400 and 5000 becoming 60.07, and both sides come to 175.14. The second, 0.20 over, is
  // refused with both totals in the message.
  const std::vector<Case> cases = {
      {"0.07 over is taken into cost",
       {{"TotalIncl", "115.07"}},
       true,
       {"1400 C 60.07 0.0/60.07", "3000 C 100.0 0.0/100.0", "5000 D 60.07 60.07/0.0", "8000 D 115.07 115.07/0.0",
        "9500 C 15.0 0.0/15.0"},
       ""},
      {"0.20 over is refused",
       {{"TotalIncl", "115.2"}},
       false,
       {},
       "Dr/Cr Posting Mismatch. DR = 175.2 - CR = 175 [TxTp: POSCSH]"},
      {"a discount that leaves the journal out of balance is refused",
       {{"DocDiscount", "10"}},
       false,
       {},
       "Dr/Cr Posting Mismatch. DR = 185 - CR = 175 [TxTp: POSCSH]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Params();
    // Resetting the counter to 41 lets each posted case expect trace 42 again.
    f.Hq("DELETE FROM GLGSalesPosting; DELETE FROM GLGAccTxans; UPDATE SysNumbers SET Number = 41;");
    const auto id = Sale(c.row);
    EXPECT_EQ(Post(), c.posted);
    EXPECT_EQ(f.ctx.CurTrig.ReturnMsg, c.message);
    EXPECT_EQ(Lines(42), c.lines);
    EXPECT_EQ(Posted(id), c.posted ? "Y|2024/03/06|42" : "||0");
  }
}

TEST_F(SalesJournal, NegativeAmountTurnsItsSide) {
  // The refund's links are 8000 credit and 3000 debit; with amounts of -20 each line moves to the
  // other side.
  Journal("POSRFD", {{"TotalIncl", "-20"}, {"TotalExcl", "-20"}});
  ASSERT_TRUE(Post());
  EXPECT_EQ(Lines(42), (std::vector<std::string>{"3000 C 20.0 0.0/20.0", "8000 D 20.0 20.0/0.0"}));
}

TEST_F(SalesJournal, BranchCashOnHandReplacesTheLinkedCashAccount) {
  // With company parameter 91 on, branch parameter 171 (8001) takes the place of the linked cash
  // account 8000, so the inclusive 115 is debited there.
  f.ctx.ParamTables.par_CO[91] = "Y";
  f.Hq("INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamType, ParamNo, ParamValue) "
       "VALUES ('01','001','','','B','171','8001')");
  Sale();
  ASSERT_TRUE(Post());
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLAccNo = 8001 AND Debit = 115"), 1);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLAccNo = 8000"), 0);
}

TEST_F(SalesJournal, CashMovements) {
  // A missing contra account stops the run: the later row stays unposted.
  f.ctx.ParamTables.par_GLG[40] = "0";
  // The cash-in row names no ContraGL, so it needs GL parameter 40, here "0".
  const auto cashIn = Journal("POSCPC", {{"RefNo4", "'CASHIN'"}, {"Cash", "115"}, {"TotalExcl", "100"},
                                         {"TotalVAT", "15"}, {"RefNo1", "'DOC1'"}, {"RefNo2", "'Float top-up'"},
                                         {"RefNo3", "'R3'"}});
  const auto later = Sale();
  // The run stops at the failed row: status "5", no lines written, and the later sale is not
  // marked.
  EXPECT_FALSE(Post());
  EXPECT_EQ(f.ctx.CurTrig.Status, "5");
  EXPECT_EQ(f.ctx.CurTrig.ReturnMsg, "Contra-Account NOT set for POSCPC ");
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);
  EXPECT_EQ(Posted(later), "||0");

  // With the default contra account: cash in against the contra and its VAT.
  f.ctx.ParamTables.par_GLG[40] = "7700";
  // The failure left the status at "5"; it is put back to "1" before the next run.
  f.ctx.CurTrig.Status = "1";
  // The sale is removed so that the retry posts the cash-in row alone.
  f.Hq("DELETE FROM GLGSalesPosting WHERE RecID = " + std::to_string(later));
  ASSERT_TRUE(Post());
  // The trace the row got is read back rather than assumed.
  const std::string trace = f.HqScalar("SELECT GLTrace FROM GLGSalesPosting WHERE RecID = " + std::to_string(cashIn));
  // Cash 115 is debited to the cash tender 8400; the contra 7700 takes the exclusive 100 with VAT
  // code S and 15 of VAT, and 9500 the VAT itself.
  EXPECT_EQ(Lines(qplat::StrToInt(trace), "VATCode || ' ' || VATAmount || ' ' || DocNo || ' ' || Details || ' ' || "
                                          "Ref2 || ' ' || Ref3 || ' ' || SourceBranch"),
            (std::vector<std::string>{"8400 D 115.0 115.0/0.0 Z 0.0 DOC1 Float top-up R3 Day 06 [CPCD] 001",
                                      "7700 C 100.0 0.0/100.0 S 15.0 DOC1 Float top-up R3 Day 06 [CPCC] 001",
                                      "9500 C 15.0 0.0/15.0  0.0 DOC1 Float top-up R3 Day 06 [CPCC] 001"}));

  // Cash paid out below zero writes nothing but still marks the row.
  f.Hq("DELETE FROM GLGSalesPosting; DELETE FROM GLGAccTxans;");
  // A negative cash movement with its own ContraGL writes no lines yet is marked posted.
  const auto negative = Journal("POSCPC", {{"Cash", "-50"}, {"ContraGL", "7700"}});
  ASSERT_TRUE(Post());
  EXPECT_EQ(f.HqScalar("SELECT Posted FROM GLGSalesPosting WHERE RecID = " + std::to_string(negative)), "Y");
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);
}

TEST_F(SalesJournal, NoRowsForTheDay) {
  // The one row is dated the day before, so nothing is found for kDay.
  Journal("POSCSH", {{"TranDate", "'2024/03/05'"}});
  EXPECT_FALSE(Post());
  EXPECT_EQ(f.ctx.CurTrig.ReturnMsg, "No Sales Journal Data Found for Branch : 001 - 2024/03/06");
}

TEST_F(SalesJournal, TypesToSkipAreLeftUntouched) {
  // This row is already marked, with trace 7 and no post date; skipping POSCOG keeps those values,
  // and the five lines in all are the sale's.
  const auto cog = Journal("POSCOG", {{"Cash", "100"}, {"Posted", "'Y'"}, {"GLTrace", "7"}});
  const auto sale = Sale();
  EXPECT_TRUE(Post({"POSCOG"}));
  EXPECT_EQ(Posted(cog), "Y||7");
  EXPECT_EQ(Posted(sale), "Y|2024/03/06|42");
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 5);
}

TEST_F(SalesJournal, FailedCommitLeavesTheRowUnpostedAndGoesOn) {
  // The HQ trigger aborts each POSCSH ledger insert, so the sale's commit fails while the
  // cash-office row still posts.
  RawExec(f.hqPath, "CREATE TRIGGER RefuseSaleLines BEFORE INSERT ON GLGAccTxans WHEN NEW.TxTp = 'POSCSH' "
       "BEGIN SELECT RAISE(ABORT, 'sale lines refused'); END;");
  const auto sale = Sale();
  const auto cog = Journal("POSCOG", {{"Cash", "100"}});
  EXPECT_FALSE(Post());
  EXPECT_EQ(Posted(sale), "||0");
  // The sale took trace 42 before its commit failed, so the cash-office row gets 43 and 42 stays
  // without lines.
  EXPECT_EQ(Posted(cog), "Y|2024/03/06|43");
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 42"), 0);
  EXPECT_NE(f.ctx.CurTrig.ReturnMsg.find("Error Posting Sales Journal [TxTp: POSCSH] - "), std::string::npos)
      << f.ctx.CurTrig.ReturnMsg;
  EXPECT_NE(f.ctx.CurTrig.ReturnMsg.find("sale lines refused"), std::string::npos);

  // Posting again with the posted type left alone posts the sale.
  f.Hq("DROP TRIGGER RefuseSaleLines");
  // POSCOG is skipped because that row is already posted; the sale takes the next trace, 44.
  EXPECT_TRUE(Post({"POSCOG"}));
  EXPECT_EQ(Posted(sale), "Y|2024/03/06|44");
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 43"), 2);
}

TEST_F(SalesJournal, ValuesThatMustBeIntegersFailTheRow) {
  struct Case {
    const char* name;
    int param;
    std::string txTp;
    std::map<std::string, std::string> row;
    std::string message;
  };
  // Each case replaces one account parameter with "R" and its number, which is not a number, and
  // expects the row that needs it to fail with that text.
  const std::vector<Case> cases = {
      {"rounding account", 24, "POSCOG", {{"Cash", "10"}, {"RoundingDown", "0.2"}},
       "GL Parameter 24 is not a number: 'R24' [TxTp: POSCOG]"},
      {"float variance account", 25, "POSCSH", {{"TotalIncl", "115"}, {"TotalExcl", "100"}, {"TotalVAT", "15"}},
       "GL Parameter 25 is not a number: 'R25' [TxTp: POSCSH]"},
      {"default contra account", 40, "POSCPC", {{"Cash", "10"}, {"RefNo4", "'CASHOUT'"}},
       "GL Parameter 40 is not a number: 'R40' [TxTp: POSCPC]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Params();
    f.Hq("DELETE FROM GLGSalesPosting; DELETE FROM GLGAccTxans;");
    f.ctx.ParamTables.par_GLG[c.param] = "R" + std::to_string(c.param);
    // A cash-office row of 5 with no rounding, which does not need the rounding account.
    const auto first = Journal("POSCOG", {{"Cash", "5"}, {"TranDate", "'2024/03/06'"}});
    const auto bad = Journal(c.txTp, c.row);
    // The rounding account is needed only by the second row; others fail both.
    if (c.param == 24) {
      EXPECT_FALSE(Post());
      EXPECT_EQ(f.HqScalar("SELECT Posted FROM GLGSalesPosting WHERE RecID = " + std::to_string(first)), "Y");
    } else {
      f.Hq("DELETE FROM GLGSalesPosting WHERE RecID = " + std::to_string(first));
      EXPECT_FALSE(Post());
    }
    EXPECT_EQ(f.ctx.CurTrig.ReturnMsg, c.message);
    // The failed row is left unmarked.
    EXPECT_EQ(f.HqScalar("SELECT Posted FROM GLGSalesPosting WHERE RecID = " + std::to_string(bad)), "");
    // No line may belong to a trace that no posted row names, so a failed row leaves nothing in
    // the ledger.
    EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace NOT IN (SELECT GLTrace FROM GLGSalesPosting WHERE Posted = 'Y')"),
              0);
  }

  // The branch's own cash-on-hand account, when it replaces a linked account.
  Params();
  f.Hq("DELETE FROM GLGSalesPosting;");
  f.ctx.ParamTables.par_CO[91] = "Y";
  // A branch cash-on-hand account that is not a number fails the sale once it replaces the linked
  // account.
  f.Hq("INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamType, ParamNo, ParamValue) "
       "VALUES ('01','001','','','B','171','COH-1')");
  Sale();
  EXPECT_FALSE(Post());
  EXPECT_EQ(f.ctx.CurTrig.ReturnMsg, "Cash-on-hand account of branch 001 is not a number: 'COH-1' [TxTp: POSCSH]");
}

TEST_F(SalesJournal, TenderAccountsAreTheCompanysOwnForEveryRow) {
  // A company without tenders posts its cash line to no account rather than to
  // another company's.
  f.ctx.CurTrig.CO = "02";
  f.ctx.CO = "02";
  // Company 02 loses its only tender and gets its own trace counter from 0 and a March period 5,
  // so its first trace is 1.
  f.Hq("DELETE FROM SYSTender WHERE CO = '02'; INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) "
       "VALUES ('02','','GLG','GLGTRC',0); INSERT INTO SysAP (CO, AP, FromDate, ToDate) "
       "VALUES ('02',5,'2024/03/01','2024/03/31')");
  Journal("POSCOG", {{"CO", "'02'"}, {"Cash", "100"}});
  ASSERT_TRUE(Post());
  // With no tender account in company 02 the cash line goes to account 0; the total still goes to
  // 8000 from GL parameter 6.
  EXPECT_EQ(Lines(1), (std::vector<std::string>{"0 D 100.0 100.0/0.0", "8000 C 100.0 0.0/100.0"}));
}

std::vector<std::string> BatchLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    // A trailing carriage return is dropped, so a file with CRLF endings compares line for line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The statement texts SQL Server receives, taken from the batch of a row whose
// commit the test database refuses.
TEST_F(SalesJournal, GoldenLineTexts) {
  // Refusing the row's mark fails the whole batch, and the failed batch is left in HOSQLError.TXT
  // under ExeDir, where BatchLines reads it.
  RawExec(f.hqPath, "CREATE TRIGGER RefuseMark BEFORE UPDATE ON GLGSalesPosting BEGIN SELECT RAISE(ABORT, 'held'); END;");
  Sale({{"TotalIncl", "106.3"}, {"TotalExcl", "106.3"}, {"TotalVAT", "8.7"}, {"DocDiscount", "10"},
        {"DocDiscVAT", "1.3"}});
  EXPECT_FALSE(Post());
  const auto sale = BatchLines(f.ctx.ExeDir + "HOSQLError.TXT");
  // Seven ledger lines in account order, then the mark: index 1 is the 3000 line, 5 and 6 the
  // discount pair, 7 the update.
  ASSERT_EQ(sale.size(), 8u);
  EXPECT_EQ(sale[1],
            "INSERT INTO GLGAccTxans ( [CO], [GLAccNo], [GLSubAccNo], [GLTrace], [AP], [TranDate], [TxTp], "
            "[Details], [Debit], [Credit], [Amount], [DrCr], [SourceBranch], [Remarks], [Account], [DocNo], [Ref1], "
            "[Ref2], [Ref3], [VATCode], [DTODate], [DTOTime], [DTOUser], [DTOMacID], [DocTxTp], [Costcenter], "
            "[Reversal], [Recon], [ReconDate], [VATAmount], [ReconNo] ) VALUES ( '01','3000','0','42','100',"
            "'2024/03/06','POSCSH','Day 06 ','0','106.3','106.3','C','001','','','','','','','C','2024/03/07',"
            "'09:05:03','HQSVR','1A2B3C4D','POSCSH','','N','N','','8.7','0') ;");
  // The discount lines use their own column order, with PostingDate and CostCenter, unlike the
  // linked lines.
  EXPECT_EQ(sale[5],
            "INSERT INTO GLGAccTxans ( [CO], [GLAccNo], [GLSubAccNo], [GLTrace], [AP], [TranDate], [TxTp], "
            "[Details], [Debit], [Credit], [Amount], [DrCr], [SourceBranch], [Remarks], [Account], [DocNo], "
            "[DocTxTp], [Ref1], [Ref2], [Ref3], [VATCode], [CostCenter], [Reversal], [Recon], [ReconDate], "
            "[PostingDate], [VATAmount], [ReconNo], [DTODate], [DTOTime], [DTOUser], [DTOMacID] ) VALUES ( '01',"
            "'9520','0','42','100','2024/03/06','POSCSH','Day 06 ','10','0','10','D','001',"
            "'Document Discount on Sales','','','POSCSH','','','','S','','N','N','','2024/03/06','1.3','0',"
            "'2024/03/07','09:05:03','HQSVR','1A2B3C4D') ;");
  EXPECT_EQ(sale[6],
            "INSERT INTO GLGAccTxans ( [CO], [GLAccNo], [GLSubAccNo], [GLTrace], [AP], [TranDate], [TxTp], "
            "[Details], [Debit], [Credit], [Amount], [DrCr], [SourceBranch], [Remarks], [Account], [DocNo], "
            "[DocTxTp], [Ref1], [Ref2], [Ref3], [VATCode], [CostCenter], [Reversal], [Recon], [ReconDate], "
            "[PostingDate], [VATAmount], [ReconNo], [DTODate], [DTOTime], [DTOUser], [DTOMacID] ) VALUES ( '01',"
            "'9510','0','42','100','2024/03/06','POSCSH','Day 06 ','0','1.3','1.3','C','001',"
            "'VAT on Document Discount','','','POSCSH','','','','','','N','N','','2024/03/06','0','0',"
            "'2024/03/07','09:05:03','HQSVR','1A2B3C4D') ;");
  EXPECT_EQ(sale[7],
            "UPDATE GLGSalesPosting SET  Posted = ('Y'), PostDate = ('2024/03/06'), GLTrace = ('42') "
            "WHERE RecID = ('1') ;");

  f.Hq("DELETE FROM GLGSalesPosting;");
  f.ctx.ParamTables.par_GLG[40] = "7700";
  Journal("POSCPC", {{"RefNo4", "'CASHIN'"}, {"Cash", "115"}, {"TotalExcl", "100"}, {"TotalVAT", "15"},
                     {"RefNo1", "'DOC1'"}, {"RefNo2", "'Float top-up'"}, {"RefNo3", "'R3'"}, {"Branch", "'009'"}});
  // The mark is still refused, so this batch lands in the same file.
  EXPECT_FALSE(Post());
  const auto cash = BatchLines(f.ctx.ExeDir + "HOSQLError.TXT");
  // Three lines (8400, 7700, 9500) and the mark; the trace is 43 because the refused sale had used
  // 42.
  ASSERT_EQ(cash.size(), 4u);
  const std::string head =
      "INSERT INTO GLGAccTxans ( [CO], [GLAccNo], [GLSubAccNo], [GLTrace], [AP], [TranDate], [TxTp], [Details], "
      "[Debit], [Credit], [Amount], [DrCr], [SourceBranch], [Remarks], [Account], [DocNo], [Ref1], [Ref2], "
      "[Ref3], [VATCode], [DTODate], [DTOTime], [DTOUser], [DTOMacID], [DocTxTp], [Costcenter], [Reversal], "
      "[Recon], [ReconDate], [VATAmount], [ReconNo] ) VALUES ( ";
  // Details come from RefNo2 and DocNo from RefNo1; the contra line carries branch 001 while the
  // VAT line below carries the row's branch 009.
  EXPECT_EQ(cash[1], head +
                         "'01','7700','0','43','100','2024/03/06','POSCPC','Float top-up','0','100','100','C','001',"
                         "'','','DOC1','REF6','R3','Day 06 [CPCC]','S','2024/03/07','09:05:03','HQSVR','1A2B3C4D',"
                         "'POSCPC','','N','N','','15','0') ;");
  EXPECT_EQ(cash[2], head +
                         "'01','9500','0','43','100','2024/03/06','POSCPC','Float top-up','0','15','15','C','009',"
                         "'','','DOC1','REF6','R3','Day 06 [CPCC]','','2024/03/07','09:05:03','HQSVR','1A2B3C4D',"
                         "'POSCPC','','N','N','','0','0') ;");
}

}  // namespace

// Each case breaks one thing the run reads, posts a row that needs it followed by a plain
// cash-office row, and expects the run to stop with neither row marked and no line written.
TEST_F(SalesJournal, RowFailuresStopTheRunWithTheirCause) {
  struct Case {
    const char* name;
    const char* breakSql;
    const char* mendSql;
    const char* txTp;
    const char* message;  // start of the return message
  };
  const Case cases[] = {
      {"tenders unreadable", "ALTER TABLE SYSTender RENAME TO SYSTenderGone",
       "ALTER TABLE SYSTenderGone RENAME TO SYSTender", "POSCSH",
       "[SysGLGPostSalesJournals - Read_TenderGLAccounts] SQL Error Reading SysTender - "},
      {"links unreadable", "ALTER TABLE GLGTxTpLinks RENAME TO GLGTxTpLinksGone",
       "ALTER TABLE GLGTxTpLinksGone RENAME TO GLGTxTpLinks", "POSCSH",
       "[SysGLGPostSalesJournals - ReadGLAccounts] SQL Error Reading GLGTxTpLinks - "},
      {"no links", "", "", "POSXYZ", "No Linked GL Accounts found for : POSXYZ"},
      {"no trace number", "ALTER TABLE SysNumbers RENAME TO SysNumbersGone",
       "ALTER TABLE SysNumbersGone RENAME TO SysNumbers", "POSCSH",
       "Error Generating GL Trace Number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.Hq("DELETE FROM GLGSalesPosting; DELETE FROM GLGAccTxans;");
    Params();
    const auto row = Journal(c.txTp, {{"TotalIncl", "115"}, {"TotalExcl", "100"}, {"TotalVAT", "15"}});
    const auto later = Journal("POSCOG", {{"Cash", "5"}});
    // An empty breakSql breaks nothing; the "no links" case fails on its unlinked type POSXYZ
    // alone.
    if (*c.breakSql) f.Hq(c.breakSql);
    EXPECT_FALSE(Post());
    // Mended before the checks so the next case starts from working tables even when an
    // expectation fails.
    if (*c.mendSql) f.Hq(c.mendSql);
    // rfind at position 0 tests that the message starts with the expected text; the database error
    // appended after it is not compared.
    EXPECT_EQ(f.ctx.CurTrig.ReturnMsg.rfind(c.message, 0), 0u) << f.ctx.CurTrig.ReturnMsg;
    EXPECT_EQ(f.HqScalar("SELECT Posted FROM GLGSalesPosting WHERE RecID = " + std::to_string(row)), "");
    EXPECT_EQ(f.HqScalar("SELECT Posted FROM GLGSalesPosting WHERE RecID = " + std::to_string(later)), "");
    EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);
  }
}
