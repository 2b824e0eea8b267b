// The POS sale upload end to end: branch rows and a trigger, one cycle, HQ rows.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "db/SqliteDriver.h"
#include "platform/Formats.h"
#include "support/CrashAtCommit.h"
#include "support/DiskFault.h"
#include "support/MockShop.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

using qplat::Q;
using qtest::ServerFixture;
using qtest::TryExec;

namespace {

// One till line for PutSale: quantity and inclusive selling price feed the header totals and the
// line amount. Lines of any type other than "K" also get a branch stock transaction. Units
// defaults to 1; the shop test gives A1 units of 6, which divides its available quantity.
struct Line {
  std::string stockCode, linkCode, stockType;
  double qty, sellIncl;
  int units = 1;
};

// A company with its debtors, items, ledger chart and links.
void SeedPos(ServerFixture& f) {
  // HQ master data shared by every test. CASH (type 'C') is the cash account. D200 points at main
  // account M200, and IC1 is inter-company with company 02, branch 005 and creditor CRD01. The
  // ledger links give POSASL debtor control debit on the inclusive amount and sales and VAT
  // credits, and POSART the reverse. GLG parameters 7 and 2 name the discount accounts 4100 and
  // 2210. The GLG trace counter starts at 41, so the first posting draws 42.
  f.Hq("INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES ('01','001','CASH','Cash Sales','C');"
       "INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES ('01','001','D100','Debtor 100','D');"
       "INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType, MainAccount) "
       "VALUES ('01','001','D200','Branch of M200','D','M200');"
       "INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES ('01','001','M200','Main 200','D');"
       "INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType, InterCompany, ICCompanyCode, ICBranchCode, "
       "ICCrdAccount) VALUES ('01','001','IC1','Sister Co','D','Y','02','005','CRD01');"
       "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, LastCostExcl, LastCostIncl, AvgCostExcl, AvgCostIncl) "
       "VALUES ('01','001','A1','','10','11.5','10','11.5'),('01','001','B2','','20','23','20','23'),"
       "('01','001','C1','','1','1.15','1','1.15'),('01','001','C2','','2','2.3','2','2.3');"
       "INSERT INTO SysTxTp (TxTp, TxTpDesc, ModCode, DrCr) VALUES ('POSASL','POS Account Sale','DEB','D'),"
       "('POSART','POS Account Return','DEB','C');"
       // the ledger: a sale debits the debtor control, credits sales and VAT
       "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1000,'Debtors Control'),"
       "('01',4000,'Sales'),('01',2200,'VAT Output'),('01',4100,'Document Discount on Sales'),"
       "('01',2210,'VAT on Document Discount');"
       "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
       "('01','POSASL',1000,'D','I'),('01','POSASL',4000,'C','E'),('01','POSASL',2200,'C','T'),"
       "('01','POSART',1000,'C','I'),('01','POSART',4000,'D','E'),('01','POSART',2200,'D','T');"
       "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES "
       "('01','','GLG','',7,'4100'),('01','','GLG','',2,'2210');"
       "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',41);");
  // Company parameter 20 turns the ledger posting on. LedgerSwitchIsExactlyY shows that "y" leaves
  // it off.
  f.ctx.ParamTables.par_CO[20] = "Y";
  // The branch's own stock rows of the items.
  f.Branch("INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, WH, Onhand, LastCostExcl) VALUES "
           "('01','001','A1','',100,'01',7,'10'),('01','001','B2','',100,'01',3,'20'),"
           "('01','001','C1','',100,'01',40,'1'),('01','001','C2','',100,'01',50,'2');"
           "INSERT INTO STKDailyStats (CO, Branch, StockCode, LinkCode, Period, DayNo, SaleQty, SaleExcl, Units) "
           "VALUES ('01','001','A1','',202403,7,2,'200',1),('01','001','B2','',202403,7,1,'100',1);"
           "INSERT INTO STKKITMaster (CO, Branch, StockCode, KitStockCode, KitLinkCode, KitFixedCost) VALUES "
           "('01','001','KIT','C1','','N'),('01','001','KIT','C2','','N');");
}

// A document at the branch with its lines, a payment and the stock
// transactions of each line.
int64_t PutSale(ServerFixture& f, const std::string& txTp, const std::string& docNo, const std::string& account,
                const std::vector<Line>& lines, double discount = 0, double discVat = 0,
                const std::string& drCr = "D") {
  // Inclusive total is the sum of quantity times price, less the document discount. For
  // DiscountAndReturnBalance's sale: 1 × 115 − 11.5 = 103.5.
  double incl = 0;
  for (const auto& l : lines) incl += l.qty * l.sellIncl;
  incl -= discount;
  // VAT is 15/115 of the inclusive total, passed through its text form and back. Excl below is
  // then derived from the same figure the header stores as text: 103.5 × 15 / 115 = 13.5.
  const double vat = qplat::StrToFloat(qplat::FloatToStr(incl * 15.0 / 115.0));
  // The exclusive total is before the document discount, as the tills keep it.
  const double excl = incl - vat + (discount - discVat);
  // Every header is dated 2024/03/07 in period 100, with the till's user and machine stamps.
  // CashSale checks DTOUser TILLUSER at HQ. Balance repeats the inclusive total and TotalCostExcl
  // is a fixed 50.
  f.Branch("INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, DrCr, "
           "Details, Reference, TotalIncl, TotalExcl, TotalVAT, TotalCostExcl, DocDiscount, DocDiscVAT, Balance, "
           "DTODate, DTOTime, DTOUser, DTOMacID) VALUES ('01','001'," +
           Q(txTp) + ",'T1'," + Q(docNo) + "," + Q(account) + ",'2024/03/07',100,'001'," + Q(drCr) +
           ",'Till sale','REF'," + Q(qplat::FloatToStr(incl)) + "," + Q(qplat::FloatToStr(excl)) + "," +
           Q(qplat::FloatToStr(vat)) + ",'50'," + Q(qplat::FloatToStr(discount)) + "," +
           Q(qplat::FloatToStr(discVat)) + "," + Q(qplat::FloatToStr(incl)) +
           ",'2024/03/07','09:00:00','TILLUSER','TILLMAC')");
  // Line numbers start at 1 and go into both DOCDetails.LineNo and STKTxan.LineNo, so each stock
  // transaction carries its line's number.
  int n = 0;
  for (const auto& l : lines) {
    ++n;
    f.Branch("INSERT INTO DOCDetails (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, LineNo, StockCode, "
             "LinkCode, StockType, Wh, Quantity, PriceIncl, Units, SourceBranch) VALUES ('01','001'," +
             Q(txTp) + ",'T1'," + Q(docNo) + "," + Q(account) + ",'2024/03/07'," + std::to_string(n) + "," +
             Q(l.stockCode) + "," + Q(l.linkCode) + "," + Q(l.stockType) + ",'01'," +
             Q(qplat::FloatToStr(l.qty)) + "," + Q(qplat::FloatToStr(l.sellIncl)) + "," +
             std::to_string(l.units) + ",'001')");
    // A kit line writes no stock transaction of its own. HQ reaches the components C1 and C2
    // through STKKITMaster and the branch's STKKitSales row.
    if (l.stockType != "K")
      f.Branch("INSERT INTO STKTxan (CO, Branch, StockCode, LinkCode, TxTp, TranDate, AP, DocNo, Qty, Amount, DrCr, "
               "WH, LastCostExcl, Onhand, Units, LineNo) VALUES ('01','001'," +
               Q(l.stockCode) + "," + Q(l.linkCode) + "," + Q(txTp) + ",'2024/03/07',100," + Q(docNo) + "," +
               Q(qplat::FloatToStr(l.qty)) + "," + Q(qplat::FloatToStr(l.qty * l.sellIncl)) + ",'C','01','10','5',1," +
               std::to_string(n) + ")");
  }
  // One payment per document, code 'CSH', for the full inclusive amount, whatever the transaction
  // type. ARefusedSaleMovesNoStock blanks this code to make the upload refuse the sale.
  f.Branch("INSERT INTO DOCPayments (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, PayCode, Amount, "
           "SourceBranch) VALUES ('01','001'," +
           Q(txTp) + ",'T1'," + Q(docNo) + "," + Q(account) + ",'2024/03/07','CSH'," +
           Q(qplat::FloatToStr(incl)) + ",'001')");
  // The trigger names the document by DocNo and Account only. The returned id is what Status and
  // Message read back after a cycle.
  return f.AddTrigger(txTp, {{"DocNo", docNo}, {"Account", account}, {"CreateUser", "TILLUSER"},
                             {"CreateMacID", "TILLMAC"}});
}

// The company seeded; a sale is put at the branch with Sale(...).
struct PosFixture : ServerFixture {
  // Every PosFixture starts with the HQ company and the branch stock rows that SeedPos writes.
  PosFixture() { SeedPos(*this); }

  // Sale forwards to the free PutSale. The crash test's setup lambda receives a plain
  // ServerFixture and must put the same sale, so the logic cannot live only here.
  int64_t Sale(const std::string& txTp, const std::string& docNo, const std::string& account,
               const std::vector<Line>& lines, double discount = 0, double discVat = 0,
               const std::string& drCr = "D") {
    return PutSale(*this, txTp, docNo, account, lines, discount, discVat, drCr);
  }

  // Every HQ table's rows, sorted: "HQ as it was".
  std::map<std::string, std::vector<std::string>> HqState() const {
    // Keyed by table name, so two snapshots compare table by table with std::map equality.
    std::map<std::string, std::vector<std::string>> out;
    // Every user table at HQ, taken from sqlite_master; names starting sqlite_ are SQLite's own
    // and are skipped.
    for (const auto& t : HqRows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")) {
      auto& rows = out[t[0]];
      // All columns are kept, RecID included, so a replacement that rewrote a row with a new RecID
      // would show as a change.
      for (const auto& r : HqRows("SELECT * FROM [" + t[0] + "]")) {
        std::string row;
        // Values are joined with a trailing "|" each; for example, a row of 'a','b' becomes
        // "a|b|".
        for (const auto& v : r) row += v + "|";
        rows.push_back(row);
      }
      // Rows are sorted so that only content counts, not the order SQLite returns them in.
      std::sort(rows.begin(), rows.end());
    }
    return out;
  }

  // The branch changes a sale HQ already holds: three A1 instead of two, its
  // totals, its stock transaction and the item's balance and day.
  void ChangeAtBranch(const std::string& docNo) {
    // Sets the branch to 3 × 115 = 345, and keeps header, payment and stock transaction consistent
    // with that. On hand becomes 6 and the day's sale quantity 3. The replacement tests later
    // expect exactly these figures at HQ once the redelivery goes through.
    Branch("UPDATE DOCHeader SET Details = 'Till sale, changed', TotalIncl = 345 WHERE DocNo = " + Q(docNo) +
           ";UPDATE DOCDetails SET Quantity = 3 WHERE DocNo = " + Q(docNo) +
           ";UPDATE DOCPayments SET Amount = 345 WHERE DocNo = " + Q(docNo) +
           ";UPDATE STKTxan SET Qty = 3, Amount = 345 WHERE DocNo = " + Q(docNo) +
           ";UPDATE STKBalance SET Onhand = 6 WHERE StockCode = 'A1'"
           ";UPDATE STKDailyStats SET SaleQty = 3 WHERE StockCode = 'A1'");
  }
};

}  // namespace

// A cash sale on the cash account reaches no debtor and no ledger, and is not re-broadcast. Only
// the document and stock rows arrive.
TEST(PosSale, CashSaleOnTheDefaultCashAccountCopiesDocumentAndStockOnly) {
  PosFixture f;
  // Inclusive total 2 × 115 + 1 × 230 = 460, with two stock transactions.
  const auto id = f.Sale("POSCSH", "1001", "CASH", {{"A1", "", "S", 2, 115}, {"B2", "", "S", 1, 230}});
  f.RunCycle();
  EXPECT_EQ(f.Message(id), "Transactions Successfull");
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqCount("DOCHeader", "DocNo = '1001' AND DTOUser = 'TILLUSER'"), 1);
  EXPECT_EQ(f.HqCount("DOCDetails", "DocNo = '1001'"), 2);
  EXPECT_EQ(f.HqCount("DOCPayments", "DocNo = '1001'"), 1);
  // HQ's A1 balance takes the branch's on-hand of 7, stamped as written by the server on the
  // sale's date.
  EXPECT_EQ(f.HqCount("STKBalance", "StockCode = 'A1' AND Onhand = 7 AND DTOUser = 'HQSVR' AND DTODate = '2024/03/07'"),
            1);
  EXPECT_EQ(f.HqCount("STKDailyStats", "StockCode = 'A1' AND Period = 202403 AND DayNo = 7 AND SaleQty = 2"), 1);
  EXPECT_EQ(f.HqCount("STKTxan", "DocNo = '1001' AND DTOUser = 'TILLUSER' AND Version = '1.0.0'"), 2);
  EXPECT_EQ(f.HqCount("DEBTxan"), 0);
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);
  // No SvrTrig row at HQ: unlike a sale on a debtor, this one is not sent on to other branches.
  EXPECT_EQ(f.HqCount("SvrTrig"), 0);
  // Run again, its write-back lost: the document is rewritten (new RecIDs), nothing doubles.
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
  // The redelivery succeeds again ("9") rather than being refused, since there is no posting to
  // find done.
  EXPECT_EQ(f.Status(id), "9");
}

TEST(PosSale, TillSalesOnADebtorGetTheirPaymentRowAndAreReBroadcast) {
  // For each case, a sale type and its sign, with the payment row type and the opposite sign
  // expected at HQ. For example, POSCSH 'D' pairs with POSPMC 'C'.
  const struct {
    std::string txTp, drCr, payTxTp, payDrCr;
  } cases[] = {{"POSCSH", "D", "POSPMC", "C"}, {"POSCSR", "C", "POSPCR", "D"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.txTp);
    PosFixture f;
    // One A1 at 115 on debtor D100, so both the sale and its payment row carry 115.
    const auto id = f.Sale(c.txTp, "2001", "D100", {{"A1", "", "S", 1, 115}}, 0, 0, c.drCr);
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9") << f.Message(id);
    EXPECT_EQ(f.HqCount("DEBTxan", "TxTp = '" + c.txTp + "' AND DrCr = '" + c.drCr + "' AND Amount = 115"), 1);
    // The payment row's details are "PAYMENT FOR " followed by the header's Details, 'Till sale'.
    EXPECT_EQ(f.HqCount("DEBTxan", "TxTp = '" + c.payTxTp + "' AND DrCr = '" + c.payDrCr +
                                       "' AND Details = 'PAYMENT FOR Till sale' AND Amount = 115"),
              1);
    // Two HQ triggers of the same type and document, one for each of branches 002 and 003.
    EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = '" + c.txTp + "' AND Branch IN ('002','003') AND DocNo = '2001'"), 2);
    EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);
    // Run again: the document is rewritten (new RecIDs), the posting refused as done.
    qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
    // On a debtor, the second delivery ends "5": the debtor rows mark the posting as done.
    EXPECT_EQ(f.Status(id), "5");
  }
}

TEST(PosSale, AccountSalePostsTheLedgerWithItsTraceNumber) {
  PosFixture f;
  // An open ('O') pre-authorisation for D100 on the sale's date; the posting is expected to close
  // it to 'C'.
  f.Hq("INSERT INTO DEBPreAuth (CO, Branch, Account, TranDate, Status) VALUES ('01','001','D100','2024/03/07','O')");
  const auto id = f.Sale("POSASL", "3001", "D100", {{"A1", "", "S", 1, 115}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  // The counter moved from 41 to 42, and that trace ties the ledger rows to the debtor row below.
  EXPECT_EQ(f.HqScalar("SELECT Number FROM SysNumbers WHERE ModCode = 'GLG'"), "42");
  // Three ledger rows, one per POSASL link: 1000 debit, 4000 and 2200 credit.
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 42"), 3);
  EXPECT_EQ(f.HqCount("DEBTxan", "TxTp = 'POSASL' AND Gltrace = 42"), 1);
  // An account sale gets no payment row, unlike the cash sales on a debtor above.
  EXPECT_EQ(f.HqCount("DEBTxan", "TxTp = 'POSPMC'"), 0);
  EXPECT_EQ(f.HqScalar("SELECT Status FROM DEBPreAuth"), "C");
  EXPECT_GE(f.HqCount("DEBBalance", "Account = 'D100'"), 1);
  // Re-broadcast to the two other branches, as the cash sales on a debtor are.
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'POSASL'"), 2);
}

TEST(PosSale, LedgerSwitchIsExactlyY) {
  PosFixture f;
  // Lower-case "y" must not count as on: the debtor row is still written, the ledger is not.
  f.ctx.ParamTables.par_CO[20] = "y";
  const auto id = f.Sale("POSASL", "3002", "D100", {{"A1", "", "S", 1, 115}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);
  EXPECT_EQ(f.HqCount("DEBTxan", "TxTp = 'POSASL'"), 1);
}

TEST(PosSale, DiscountAndReturnBalance) {
  PosFixture f;
  // A discount of 11.5 with 1.5 VAT, so the excl is 103.5 − 13.5 + 10 = 100, before the discount.
  const auto sale = f.Sale("POSASL", "4001", "D100", {{"A1", "", "S", 1, 115}}, 11.5, 1.5);  // 103.5 / 100 / 13.5
  // A return of the same item, credit side, no discount, posted through the reversed POSART links.
  const auto ret = f.Sale("POSART", "4002", "D100", {{"A1", "", "S", 1, 115}}, 0, 0, "C");
  f.RunCycle();
  EXPECT_EQ(f.Status(sale), "9") << f.Message(sale);
  // The discount and its VAT go to the accounts named by GLG parameters 7 and 2.
  EXPECT_EQ(f.HqCount("GLGAccTxans", "DocNo = '4001' AND GLAccNo IN (4100, 2210)"), 2);
  EXPECT_EQ(f.Status(ret), "9") << f.Message(ret);
  for (const char* doc : {"4001", "4002"}) {
    // The defaults −1 and −2 differ, so a document with no ledger rows fails the comparison
    // instead of matching an empty sum with an empty sum.
    const double dr = qplat::StrToFloatDef(
        f.HqScalar(std::string("SELECT SUM(Debit) FROM GLGAccTxans WHERE DocNo = '") + doc + "'"), -1);
    const double cr = qplat::StrToFloatDef(
        f.HqScalar(std::string("SELECT SUM(Credit) FROM GLGAccTxans WHERE DocNo = '") + doc + "'"), -2);
    EXPECT_NEAR(dr, cr, 0.001) << doc;
  }
}

TEST(PosSale, MainAccountPostsUnderItAndARerunPostsNothing) {
  PosFixture f;
  // D200 is a branch of main account M200, so the debtor row and the ledger's Ref3 carry M200, not
  // D200.
  const auto id = f.Sale("POSASL", "5001", "D200", {{"A1", "", "S", 1, 115}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("DEBTxan", "Account = 'M200'"), 1);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "Ref3 = 'M200'"), 3);
  // Resetting the branch trigger to '0' makes the next cycle deliver the same sale again.
  f.Branch("UPDATE SvrTrig SET Status = '0'");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  // The refusal message marks that the debtor processing was found done and skipped. The counts
  // below show nothing was posted twice.
  EXPECT_NE(f.Message(id).find("... FOUND - DEBProcess SET TO NO"), std::string::npos);
  EXPECT_EQ(f.HqCount("DEBTxan"), 1);
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 3);
}

TEST(PosSale, AccountSaleOnTheCashAccountPostsItsLedgerOnce) {
  PosFixture f;
  // Another branch's sale of the same number on the shared cash account, and
  // a return of this number, are other documents: they do not stop this one.
  f.Hq("INSERT INTO GLGAccTxans (CO, GLAccNo, GLTrace, AP, TranDate, TxTp, Amount, DrCr, SourceBranch, Account, "
       "DocNo) VALUES ('01',1000,7,100,'2024/03/07','POSASL',115,'D','002','CASH','3101'),"
       "('01',1000,8,100,'2024/03/07','POSART',115,'C','001','CASH','3101')");
  const auto id = f.Sale("POSASL", "3101", "CASH", {{"A1", "", "S", 1, 115}});
  f.RunCycle();
  // The counter still draws 42, and the three new rows carry this sale's branch, type and account.
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("DEBTxan"), 0);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "DocNo = '3101' AND Account = 'CASH' AND SourceBranch = '001' AND "
                                     "TxTp = 'POSASL' AND GLTrace = 42"),
            3);
  // Run again, its write-back lost: no debtor row to find, the ledger rows
  // mark it as posted; no second posting, no trace number taken.
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
  // With no debtor row on the cash account, the redelivery is refused on the strength of the
  // ledger rows alone.
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_NE(f.Message(id).find("... FOUND - DEBProcess SET TO NO"), std::string::npos) << f.Message(id);
}

TEST(PosSale, ARerunAfterACrashBeforeTheRecalculationStillSetsTheBalances) {
  // Covers a plain debtor, a main-account branch and the cash account. Each of them leaves
  // DEBBalance rows, since `after` must not be empty.
  for (const std::string account : {"D100", "D200", "CASH"}) {
    SCOPED_TRACE(account);
    PosFixture f;
    const auto id = f.Sale("POSASL", "3201", account, {{"A1", "", "S", 1, 115}});
    f.RunCycle();
    ASSERT_EQ(f.Status(id), "9") << f.Message(id);
    const std::string balances =
        "SELECT Account, AP, DCurr, BCurr, DTODate, DTOUser FROM DEBBalance ORDER BY Account, AP";
    const auto after = f.HqRows(balances);
    ASSERT_FALSE(after.empty());
    // The process died after the posting committed, before the balances were
    // rewritten (and before the write-back): the trigger comes again.
    f.Hq("DELETE FROM DEBBalance");
    // DEBBalance emptied at HQ, then the trigger made pending again: the redelivery must rebuild
    // the balances even though the posting itself is refused.
    f.Branch("UPDATE SvrTrig SET Status = '0'");
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_NE(f.Message(id).find("... FOUND - DEBProcess SET TO NO"), std::string::npos) << f.Message(id);
    // Identical rows, with their DTODate and DTOUser included, to what the first run left.
    EXPECT_EQ(f.HqRows(balances), after);
    EXPECT_EQ(f.HqCount("GLGAccTxans"), 3);
  }
}

TEST(PosSale, AnOutcomeTheBranchRefusedIsWrittenAtTheNextTickNotPostedAgain) {
  PosFixture f;
  // A SQLite trigger aborting every UPDATE of the branch's SvrTrig, so the cycle cannot record its
  // outcome there.
  qtest::ExecRaw(f.branchPath,
                 "CREATE TRIGGER RefuseWriteBack BEFORE UPDATE ON SvrTrig "
                 "BEGIN SELECT RAISE(ABORT, 'write-back refused'); END;");
  const auto id = f.Sale("POSASL", "3301", "D100", {{"A1", "", "S", 1, 115}});
  f.RunCycle();
  // The branch still shows pending, while HQ already holds the debtor row, three ledger rows and
  // both re-broadcast triggers.
  ASSERT_EQ(f.Status(id), "0");
  EXPECT_EQ(f.HqCount("DEBTxan", "DocNo = '3301'"), 1);
  EXPECT_EQ(f.HqCount("GLGAccTxans", "DocNo = '3301'"), 3);
  EXPECT_EQ(f.HqCount("SvrTrig", "DocNo = '3301'"), 2);
  qtest::ExecRaw(f.branchPath, "DROP TRIGGER RefuseWriteBack");
  // The next tick writes the kept outcome: no row of HQ or the branch changes
  // (not even a rewritten document's RecID), and the sale stays a success.
  qtest::ExpectRedeliveryChangesNothing(f, id);
  // With no columns ignored, the redelivery must not even rewrite the document. The stored outcome
  // is written back as it stands.
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transactions Successfull");
  // Across both cycles the sale's processing started once only.
  EXPECT_EQ(f.ui.CountLogged("sud_ProcessSales...START"), 1);
}

TEST(PosSale, InterCompanyDebtorGetsOneGsmgrvWithThePosting) {
  PosFixture f;
  // A return on inter-company debtor IC1, credit side.
  const auto id = f.Sale("POSART", "6001", "IC1", {{"A1", "", "S", 1, 115}}, 0, 0, "C");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  // The GSMGRV trigger goes to company 02, branch 005, both from IC1's master row. StockCode
  // carries the originating type POSART, and Text1 to Text3 carry the source company, branch and
  // IC1's creditor account CRD01.
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'GSMGRV' AND CO = '02' AND Branch = '005' AND StockCode = 'POSART' AND "
                                 "Account = 'IC1' AND Text1 = '01' AND Text2 = '001' AND Text3 = 'CRD01' AND "
                                 "CreateUser = 'HQSVR'"),
            1);
}

TEST(PosSale, RerunAfterPostingIsRefusedAndLeavesHqAsItWas) {
  PosFixture f;
  // A1 on two lines: 2 and 1 of them, on debtor D100.
  const auto id = f.Sale("POSCSH", "7001", "D100", {{"A1", "", "S", 2, 115}, {"A1", "", "S", 1, 115}});
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  // A text of the HQ stock transactions, debtor rows and document counts, compared before and
  // after the rerun.
  const auto snapshot = [&] {
    return f.HqScalar("SELECT group_concat(StockCode || '/' || Qty || '/' || DTODate, ',') FROM STKTxan") + "|" +
           f.HqScalar("SELECT group_concat(Account || '/' || TxTp || '/' || Amount, ',') FROM DEBTxan") + "|" +
           f.HqScalar("SELECT COUNT(*) FROM DOCHeader") + f.HqScalar("SELECT COUNT(*) FROM DOCDetails");
  };
  const std::string before = snapshot();
  // A1 is on two lines: its transactions are copied once.
  EXPECT_EQ(f.HqCount("STKTxan", "StockCode = 'A1'"), 2);
  // Redeliver the already posted sale; it must end "5" and leave the snapshot unchanged.
  f.Branch("UPDATE SvrTrig SET Status = '0'");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(snapshot(), before);
}

TEST(PosSale, RerunAfterAFailedDocumentBatchLeavesACleanCopy) {
  PosFixture f;
  const auto id = f.Sale("POSCSH", "7101", "CASH", {{"A1", "", "S", 1, 115}});
  // Sabotage the document batch once: the HQ copy of the payments cannot be written.
  f.Hq("ALTER TABLE DOCPayments RENAME TO DOCPaymentsAway");
  // With DOCPayments renamed away, the document batch fails on the missing table.
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_NE(f.Message(id).find("no such table: DOCPayments"), std::string::npos) << f.Message(id);
  EXPECT_EQ(f.HqCount("DOCHeader"), 0);
  EXPECT_EQ(f.HqCount("STKTxan"), 0);  // the mirror commits with the document
  // Restoring the table and resetting the trigger lets the next cycle write the whole document and
  // its single stock transaction.
  f.Hq("ALTER TABLE DOCPaymentsAway RENAME TO DOCPayments");
  f.Branch("UPDATE SvrTrig SET Status = '0'");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqCount("STKTxan"), 1);
  EXPECT_EQ(f.HqCount("DOCHeader"), 1);
}

TEST(PosSale, KitLinesGoThroughTheirComponents) {
  PosFixture f;
  // A kit line with no STKKitSales row at the branch fails the whole sale.
  const auto missing = f.Sale("POSCSH", "8001", "CASH", {{"KIT", "", "K", 1, 50}});
  f.RunCycle();
  EXPECT_EQ(f.Status(missing), "5");
  EXPECT_EQ(f.Message(missing), "[SysUploadSales - sud_WriteKitSales] - KIT SAles NOT FOUND");
  EXPECT_EQ(f.HqCount("DOCHeader"), 0);
  EXPECT_EQ(f.HqCount("STKBalance", "StockCode IN ('C1','C2')"), 0);  // the mirror commits whole or not at all

  // The kit's sales row for period 202403, day 7, matching the sale's date 2024/03/07. After this
  // the retried sale goes through.
  f.Branch("INSERT INTO STKKitSales (CO, Branch, StockCode, Period, DayNo, SaleQty) "
           "VALUES ('01','001','KIT',202403,7,1)");
  f.Branch("UPDATE SvrTrig SET Status = '0'");
  f.RunCycle();
  EXPECT_EQ(f.Status(missing), "9") << f.Message(missing);
  EXPECT_EQ(f.HqCount("STKKitSales", "StockCode = 'KIT' AND SaleQty = 1"), 1);
  // The kit itself gets no HQ balance; only its components do.
  EXPECT_EQ(f.HqCount("STKBalance", "StockCode = 'KIT'"), 0);
}

TEST(PosSale, SourceNotFoundAndUnknownDebtor) {
  PosFixture f;
  // A trigger with no document behind it at the branch.
  const auto none = f.AddTrigger("POSCSH", {{"DocNo", "9999"}, {"Account", "CASH"}});
  // A document whose account is in no DEBMaster row; the message names the account.
  const auto noDebtor = f.Sale("POSCSH", "9001", "NOBODY", {{"A1", "", "S", 1, 115}});
  f.RunCycle();
  EXPECT_EQ(f.Status(none), "5");
  EXPECT_EQ(f.Message(none), "[SysUploadSales - sud_RetrieveSourceData] - Source Document not found");
  EXPECT_EQ(f.Status(noDebtor), "5");
  EXPECT_EQ(f.Message(noDebtor), "[SysPOSCSH : poscsh_GetDEBMaster]-Debtor NOT FOUND : NOBODY");
}

TEST(PosSale, ShopPushSendsTheAvailableQuantityPerLine) {
  qtest::MockShop shop;
  PosFixture f;
  // Lower-case "y" and "wc" still reach the shop here, where the next test uses "Y" and "WC".
  f.ctx.AppActive = "y";
  f.ctx.AppType = "wc";
  f.ctx.ParamTables.par_SYS[165] = "Y";
  f.ctx.StoreURL = shop.BaseURL();
  f.ctx.OAuthConsumerKey = qtest::MockShop::kKey;
  f.ctx.OAuthConsumerSecret = qtest::MockShop::kSecret;
  // The shop knows A1 as simple product 11 and B2 as variation 22 of product 20. X9 and M1 have no
  // product there.
  shop.AddProduct(nlohmann::ordered_json::parse(R"({"id": 11, "sku": "A1", "type": "simple"})"));
  shop.AddProduct(nlohmann::ordered_json::parse(R"({"id": 22, "sku": "B2", "type": "variation", "parent_id": 20})"));
  // B2 is listed in GSMMaster with status 'I' and online range 'N'. Branch 002 holds 18.7 of A1 at
  // HQ, which counts toward A1's available quantity.
  f.Hq("INSERT INTO GSMMaster (StockCode, LinkCode, Status, OnlineRange) VALUES ('B2','','I','N'),('X9','','A','Y');"
       "INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand) VALUES ('01','002','A1','01',18.7)");
  // Four lines: A1 with units 6, B2, X9 and a type "M" line M1. Only A1 and B2 are expected to
  // produce an update.
  const auto id = f.Sale("POSCSH", "9101", "CASH",
                         {{"A1", "", "S", 1, 115, 6}, {"B2", "", "S", 1, 230}, {"X9", "", "S", 1, 1}, {"M1", "", "M", 1, 1}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  std::vector<qtest::RecordedRequest> updates;
  for (const auto& r : shop.Requests())
    if (r.method == "PUT") updates.push_back(r);
  // Only PUT requests count; lookups the push makes are filtered out above.
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0].path, "/wp-json/wc/v3/products/11");
  EXPECT_EQ(updates[0].body, R"({"stock_quantity":4,"manage_stock":true})");  // (7 + 18.7) / 6
  // A variation is updated under its parent's path. B2's quantity is its branch on-hand of 3, and
  // it is sent hidden, private and not purchasable.
  EXPECT_EQ(updates[1].path, "/wp-json/wc/v3/products/20/variations/22");
  EXPECT_EQ(updates[1].body,
            R"({"stock_quantity":3,"manage_stock":true,"status":"private","catalog_visibility":"hidden","purchasable":false})");
}

TEST(PosSale, AShopThatIsDownNeverChangesTheOutcome) {
  PosFixture f;
  f.ctx.AppActive = "Y";
  f.ctx.AppType = "WC";
  f.ctx.ParamTables.par_SYS[165] = "Y";
  // A port nothing listens on, so every request to the shop fails.
  f.ctx.StoreURL = "http://127.0.0.1:" + std::to_string(qtest::ClosedPort()) + "/";
  const auto id = f.Sale("POSASL", "9201", "D100", {{"A1", "", "S", 1, 115}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  // The failure is only logged. The sale still ends "9" and its debtor row is written.
  EXPECT_TRUE(f.ui.Logged("[SysUploadSales:sud_UpdateWooStockQty] Error retrieving product SKU: A1"));
  EXPECT_EQ(f.HqCount("DEBTxan"), 1);
}

TEST(PosSale, StockMirrorOfADocumentCommitsWholeOrNotAtAll) {
  PosFixture f;
  // The kit's sales row is missing: the kit line fails after the A1 line's mirror was written.
  const auto id = f.Sale("POSCSH", "8101", "CASH", {{"A1", "", "S", 1, 115}, {"KIT", "", "K", 1, 50}});
  // A1's stock transaction carries no on-hand figure: its copy reads the HQ
  // balance the same document's mirror has just written.
  f.Branch("UPDATE STKTxan SET Onhand = 0 WHERE DocNo = '8101'");
  // Branch on-hand of A1's transaction zeroed (see above), and the kit's sales row missing, so the
  // sale fails after A1's mirror.
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  // Not one stock, kit or document row of the failed sale may remain at HQ.
  for (const char* table : {"STKBalance", "STKDailyStats", "STKTxan", "STKKitSales", "DOCHeader"})
    EXPECT_EQ(f.HqCount(table), 0) << table;

  // With the kit's row present, the retry succeeds.
  f.Branch("INSERT INTO STKKitSales (CO, Branch, StockCode, Period, DayNo, SaleQty) "
           "VALUES ('01','001','KIT',202403,7,1)");
  f.Branch("UPDATE SvrTrig SET Status = '0'");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  // The copied transaction took A1's HQ balance of 7, written by this same document's mirror.
  EXPECT_EQ(f.HqScalar("SELECT Onhand FROM STKTxan WHERE StockCode = 'A1'"), "7");
  EXPECT_EQ(f.HqCount("STKBalance", "StockCode IN ('A1','C1','C2')"), 3);
  EXPECT_EQ(f.HqCount("STKKitSales"), 1);
  // No HQ transaction is left open after the cycle.
  EXPECT_FALSE(f.ctx.vData.Quenlor.InTransaction());
}

// A number longer than the lines' and sub-rows' DocNo (15) and the stock
// transactions' (20): those rows carry it cut, and the replacement of the HQ
// copy must find them by that cut, or every redelivery adds them again.
TEST(PosSale, ALongDocumentNumberIsReplacedByTheCutItsRowsCarry) {
  // Cut to 15 gives "POS-001-T1-0000"; cut to 20 gives "POS-001-T1-000000000".
  const std::string docNo = "POS-001-T1-000000000042";  // 23 characters
  const std::string cut15 = docNo.substr(0, 15), cut20 = docNo.substr(0, 20);
  const struct {
    std::string txTp, account;
  } cases[] = {{"POSCSH", "CASH"}, {"POSASL", "D100"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.txTp);
    PosFixture f;
    const auto id = f.Sale(c.txTp, docNo, c.account, {{"A1", "", "S", 2, 115}, {"B2", "", "S", 1, 230}});
    // A size row and a signature row for the same document. They are sub-rows that HQ keeps under
    // the 15-character cut.
    f.Branch("INSERT INTO DOCSizes (CO, Branch, TxTp, DocNo, Account, LineNo, StockCode, SizeCode, Quantity) "
             "VALUES ('01','001'," + Q(c.txTp) + "," + Q(docNo) + "," + Q(c.account) + ",1,'A1','XL',2);"
             "INSERT INTO DOCSignatures (CO, Branch, TxTp, DocNo, Account, SourceBranch, SignImage) "
             "VALUES ('01','001'," + Q(c.txTp) + "," + Q(docNo) + "," + Q(c.account) + ",'001','img')");
    f.RunCycle();
    ASSERT_EQ(f.Status(id), "9") << f.Message(id);
    EXPECT_EQ(f.HqCount("DOCHeader", "DocNo = " + Q(docNo)), 1);
    EXPECT_EQ(f.HqCount("DOCPayments", "DocNo = " + Q(docNo)), 1);
    // Two detail rows under the 15-character cut, while header and payment keep the full 23.
    EXPECT_EQ(f.HqCount("DOCDetails", "DocNo = " + Q(cut15)), 2);
    EXPECT_EQ(f.HqCount("DOCSizes", "DocNo = " + Q(cut15)), 1);
    EXPECT_EQ(f.HqCount("DOCSignatures", "DocNo = " + Q(cut15)), 1);
    EXPECT_EQ(f.HqCount("STKTxan", "DocNo = " + Q(cut20)), 2);
    // Run for both a cash and an account sale; RecID is ignored since the copy is rewritten.
    qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
  }
}

// Two numbers that cut alike would share those rows: the later document is
// refused before anything of either is touched.
TEST(PosSale, ANumberWhoseCutMeetsAnotherDocumentsIsRefused) {
  const std::string plain = "POS-001-T1-000000000042";
  // If '_' or '%' acted as wildcards, "POSX1Y[T1]!-0000000042" below would match this number.
  const std::string wild = "POS_1%[T1]!-0000000042";  // LIKE's special characters, taken literally
  const struct {
    std::string first, second;
    bool refused;
  } cases[] = {
      {plain, "POS-001-T1-000000000043", true},   // differs after the 15th character
      {plain, "POS-001-T1-0000", true},           // is the other's cut itself
      {plain, "pos-001-t1-0000000009 ", true},    // compared as keys are: case and trailing blanks aside
      {plain, "POS-001-T2-000000000042", false},  // differs within the 15
      {wild, "POS_1%[T1]!-0000000043", true},
      {wild, "POSX1Y[T1]!-0000000042", false},
      {"POS-001-T1-000", "POS-001-T1-000 X", true},  // its cut ends in a blank: the same key as the other
  };
  // Worked cuts: "POS-001-T1-000000000043" cuts to "POS-001-T1-0000", the same as the first.
  // "pos-001-t1-0000000009 " cuts to "pos-001-t1-0000", equal when case is ignored. "POS-001-T2-…"
  // differs at character 10 and is accepted. "POS-001-T1-000 X" cuts to "POS-001-T1-000 ", which
  // equals the 14-character first number once trailing blanks are set aside.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    PosFixture f;
    const auto a = f.Sale("POSCSH", c.first, "CASH", {{"A1", "", "S", 1, 115}});
    f.RunCycle();
    ASSERT_EQ(f.Status(a), "9") << f.Message(a);
    const auto b = f.Sale("POSCSH", c.second, "CASH", {{"B2", "", "S", 1, 230}});
    f.RunCycle();
    // An accepted second number: both documents are at HQ, one detail row each.
    if (!c.refused) {
      EXPECT_EQ(f.Status(b), "9") << f.Message(b);
      EXPECT_EQ(f.HqCount("DOCDetails"), 2);
      continue;
    }
    EXPECT_EQ(f.Status(b), "5");
    // The message names the later number, the column width it was cut to, and the earlier number
    // it collided with.
    EXPECT_EQ(f.Message(b), "[SysUploadSales - sud_ValidateSalesData] - Doc.No " + c.second +
                                " not written: cut to the 15 characters of DOCDetails.DocNo it is the same as Doc.No " +
                                c.first + " at HQ");
    // Only the first document survives: its header, its A1 line and its one stock transaction.
    // Nothing of B2 reaches HQ.
    EXPECT_EQ(f.HqCount("DOCHeader"), 1);
    EXPECT_EQ(f.HqCount("DOCDetails", "StockCode = 'A1'"), 1);
    EXPECT_EQ(f.HqCount("DOCDetails"), 1);
    EXPECT_EQ(f.HqCount("STKTxan"), 1);
  }
}

// The sale's upload is one HQ transaction: a re-delivered sale that one of
// HQ's tables refuses at any step leaves HQ's earlier copy, its stock
// movement and the item's balance as they were; once the table takes the
// rows, the new copy replaces the old one once.
TEST(PosSale, AReplacementThatHqRefusesLeavesTheEarlierCopy) {
  // Each case refuses one HQ table and names the step whose message must start the outcome.
  // STKBalance and STKDailyStats are refused on UPDATE, since after the first delivery the
  // redelivery meets their existing rows.
  const struct {
    std::string table, event, step;
  } cases[] = {
      {"DOCHeader", "INSERT", "[SysUploadSales - sud_WriteTargetData] - SQL Error: "},
      {"DOCDetails", "INSERT", "[SysUploadSales - sud_WriteTargetData] - SQL Error: "},
      {"DOCPayments", "INSERT", "[SysUploadSales - sud_WriteTargetData] - SQL Error: "},
      {"STKTxan", "INSERT", "[SysUploadSales - sud_UpdateSTKTxan] - SQL Error: "},
      {"STKBalance", "UPDATE", "[SysUploadSales - sud_UpdateSTKBalance] - SQL Error: "},
      {"STKDailyStats", "UPDATE", "[SysUploadSales - sud_UpdateSTKDailyStats] - SQL Error: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    PosFixture f;
    const auto id = f.Sale("POSCSH", "7201", "CASH", {{"A1", "", "S", 2, 115}});
    f.RunCycle();
    ASSERT_EQ(f.Status(id), "9") << f.Message(id);
    f.ChangeAtBranch("7201");
    // Taken after the branch change, which touches only the branch, so it is the HQ state the
    // first delivery left.
    const auto before = f.HqState();
    // A SQLite trigger that aborts the chosen statement on the chosen table at HQ.
    qtest::ExecRaw(f.hqPath, "CREATE TRIGGER Refuse BEFORE " + c.event + " ON " + c.table +
                                 " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    f.Branch("UPDATE SvrTrig SET Status = '0'");
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    // rfind at position 0 checks that the message starts with the step's prefix.
    EXPECT_EQ(f.Message(id).rfind(c.step, 0), 0u) << f.Message(id);
    EXPECT_NE(f.Message(id).find("refused"), std::string::npos) << f.Message(id);
    // Every HQ table, RecIDs included, equals the snapshot: the refused upload left no partial
    // rows.
    EXPECT_TRUE(f.HqState() == before) << "HQ changed by the refused upload";
    EXPECT_FALSE(f.ctx.vData.Quenlor.InTransaction());

    // Without the refusal, the redelivery must carry the branch's changed figures from
    // ChangeAtBranch.
    f.Hq("DROP TRIGGER Refuse");
    f.Branch("UPDATE SvrTrig SET Status = '0'");
    f.RunCycle();
    ASSERT_EQ(f.Status(id), "9") << f.Message(id);
    EXPECT_EQ(f.HqCount("DOCHeader", "DocNo = '7201' AND Details = 'Till sale, changed'"), 1);
    EXPECT_EQ(f.HqCount("DOCHeader"), 1);
    // One detail row with 3, one payment of 345, one stock transaction of 3: the old copy
    // replaced, not added to.
    EXPECT_EQ(f.HqRows("SELECT Quantity FROM DOCDetails"), (qtest::Rows{{"3"}}));
    EXPECT_EQ(f.HqRows("SELECT Amount FROM DOCPayments"), (qtest::Rows{{"345"}}));
    EXPECT_EQ(f.HqRows("SELECT Qty FROM STKTxan"), (qtest::Rows{{"3"}}));
    EXPECT_EQ(f.HqRows("SELECT Onhand FROM STKBalance WHERE StockCode = 'A1'"), (qtest::Rows{{"6"}}));
    EXPECT_EQ(f.HqRows("SELECT SaleQty FROM STKDailyStats WHERE StockCode = 'A1'"), (qtest::Rows{{"3"}}));
    qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
  }
}

// A posted sale sent again with data its records refuse ends "5" with the
// record's reason, and HQ keeps the copy, the stock and the posting it had.
TEST(PosSale, ARepostedSaleWithBadDataLeavesHqAsItWas) {
  // Each case spoils one field of the changed sale and names the text its refusal must contain.
  const struct {
    std::string name, change, message;
  } cases[] = {
      {"blank TranDate", "UPDATE DOCHeader SET TranDate = ''", "Invalid TranDate"},
      {"blank PayCode", "UPDATE DOCPayments SET PayCode = ''", "Payment Code is Blank"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PosFixture f;
    const auto id = f.Sale("POSCSH", "7301", "D100", {{"A1", "", "S", 2, 115}, {"B2", "", "S", 1, 230}});
    f.RunCycle();
    ASSERT_EQ(f.Status(id), "9") << f.Message(id);
    // A cash sale on a debtor gives two debtor rows, the sale and its payment; the refused
    // redelivery must keep both.
    ASSERT_EQ(f.HqCount("DEBTxan"), 2);
    // The data is changed as well as spoiled, so an upload that got partly through would show in
    // HQ's copy.
    f.ChangeAtBranch("7301");
    f.Branch(c.change);
    const auto before = f.HqState();
    f.Branch("UPDATE SvrTrig SET Status = '0'");
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_NE(f.Message(id).find(c.message), std::string::npos) << f.Message(id);
    EXPECT_TRUE(f.HqState() == before) << "HQ changed by the refused upload";
    EXPECT_EQ(f.HqCount("DOCHeader"), 1);
    EXPECT_EQ(f.HqCount("DOCDetails"), 2);
    EXPECT_EQ(f.HqCount("DOCPayments"), 1);
    EXPECT_EQ(f.HqCount("STKTxan"), 2);
  }
}

// A sale refused before its document is written moves no stock at HQ: no
// stock transaction, and the item's HQ balance and day stay HQ's.
TEST(PosSale, ARefusedSaleMovesNoStock) {
  // One refusal comes from the branch's data (a blank payment code), the other from HQ aborting
  // the payment insert.
  const struct {
    std::string name, branchChange, hqRefusal, message;
  } cases[] = {
      {"blank PayCode", "UPDATE DOCPayments SET PayCode = ''", "", "Payment Code is Blank"},
      {"HQ refuses the payment", "",
       "CREATE TRIGGER Refuse BEFORE INSERT ON DOCPayments BEGIN SELECT RAISE(ABORT, 'refused'); END",
       "[SysUploadSales - sud_WriteTargetData] - SQL Error: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PosFixture f;
    // HQ's own A1 balance of 99 for branch 001. The branch holds 7, so any mirror of the refused
    // sale would overwrite it.
    f.Hq("INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, WH, Onhand) "
         "VALUES ('01','001','A1','',100,'01',99)");
    const auto id = f.Sale("POSCSH", "7401", "CASH", {{"A1", "", "S", 2, 115}});
    if (!c.branchChange.empty()) f.Branch(c.branchChange);
    if (!c.hqRefusal.empty()) qtest::ExecRaw(f.hqPath, c.hqRefusal);
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_NE(f.Message(id).find(c.message), std::string::npos) << f.Message(id);
    EXPECT_EQ(f.HqCount("STKTxan"), 0);
    // Still 99: the refused sale copied no balance.
    EXPECT_EQ(f.HqRows("SELECT Onhand FROM STKBalance"), (qtest::Rows{{"99"}}));
    EXPECT_EQ(f.HqCount("STKDailyStats"), 0);
    EXPECT_EQ(f.HqCount("DOCHeader"), 0);
    EXPECT_EQ(f.HqCount("DOCDetails"), 0);
  }
}

// Another server writes the sale's HQ copy after this upload read that HQ
// holds none: it has to wait for the upload's commit, or the upload would
// replace nothing and add a second copy beside it.
TEST(PosSale, NoCopyIsWrittenBetweenTheReadThatDecidesTheReplacementAndTheRewrite) {
  PosFixture f;
  const auto id = f.Sale("POSCSH", "7501", "CASH", {{"A1", "", "S", 2, 115}});
  bool tried = false, written = false;
  // The hook runs before an HQ batch. On its first call only, it tries to write a competing copy
  // of the sale through its own connection to HQ.
  f.ctx.BeforeHqBatch = [&](const std::string&) {
    if (tried) return;
    tried = true;
    // Expected to fail, because the upload already holds HQ from its read through to its rewrite.
    written = TryExec(f.hqPath,
                      "INSERT INTO DOCHeader (CO, Branch, TxTp, DocNo, Account, SourceBranch, TranDate) "
                      "VALUES ('01','001','POSCSH','7501','CASH','001','2024/03/07');"
                      "INSERT INTO DOCDetails (CO, Branch, TxTp, DocNo, Account, SourceBranch, LineNo, StockCode) "
                      "VALUES ('01','001','POSCSH','7501','CASH','001',1,'A1')");
  };
  f.RunCycle();
  // Cleared so the lambda, which captures this test's locals, is not called by later cycles.
  f.ctx.BeforeHqBatch = nullptr;
  ASSERT_TRUE(tried);
  EXPECT_FALSE(written);
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  // A single header and a single detail row: the upload's own copy, with nothing beside it.
  EXPECT_EQ(f.HqCount("DOCHeader"), 1);
  EXPECT_EQ(f.HqCount("DOCDetails"), 1);
}

// HQ's disk full for a while: the database refuses the sale's commit and has
// applied none of it. A passing fault, as a locked database is: the trigger
// stays pending, and the next tick, the disk free again, posts it once.
TEST(PosSale, ACommitRefusedForAFullDiskLeavesTheSalePendingUntilTheDiskIsFree) {
  PosFixture f;
  const auto id = f.Sale("POSASL", "3401", "D100", {{"A1", "", "S", 1, 115}, {"B2", "", "S", 2, 230}});
  {
    // The disk-full fault lasts for this scope only; the second cycle below runs with the disk
    // free.
    qtest::DiskFault full(f.hqPath, qtest::DiskFault::Kind::Full);
    f.RunCycle();
    EXPECT_GT(full.Refused(), 0);
  }
  // Still pending with no message, so it is treated as a passing fault and not as a refusal.
  EXPECT_EQ(f.Status(id), "0");
  EXPECT_EQ(f.Message(id), "");
  EXPECT_TRUE(f.ui.Logged("Connection Error on [branch001.db] : database or disk is full [statement: COMMIT]"));
  // The failed commit is logged as a connection error, not recorded as an SQL error.
  EXPECT_TRUE(f.ui.sqlErrors.empty());
  for (const char* table : {"DOCHeader", "DOCDetails", "DOCPayments", "STKBalance", "STKDailyStats", "STKTxan",
                            "DEBTxan", "DEBBalance", "GLGAccTxans", "SvrTrig"})
    EXPECT_EQ(f.HqCount(table), 0) << table;
  // No trace number was consumed by the refused commit.
  EXPECT_EQ(f.HqScalar("SELECT Number FROM SysNumbers WHERE ModCode = 'GLG'"), "41");
  EXPECT_FALSE(f.ctx.vData.Quenlor.InTransaction());

  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.Message(id), "Transactions Successfull");
  EXPECT_EQ(f.HqCount("DOCHeader", "DocNo = '3401'"), 1);
  EXPECT_EQ(f.HqCount("DOCDetails", "DocNo = '3401'"), 2);
  EXPECT_EQ(f.HqCount("DOCPayments", "DocNo = '3401'"), 1);
  EXPECT_EQ(f.HqCount("STKTxan", "DocNo = '3401'"), 2);
  // Amount 575 is 115 + 2 × 230.
  EXPECT_EQ(f.HqCount("DEBTxan", "DocNo = '3401' AND TxTp = 'POSASL' AND Amount = 575"), 1);
  EXPECT_EQ(f.HqCount("DEBTxan"), 1);
  EXPECT_EQ(f.HqScalar("SELECT Number FROM SysNumbers WHERE ModCode = 'GLG'"), "42");
  EXPECT_EQ(f.HqCount("GLGAccTxans", "GLTrace = 42"), 3);
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 3);
  // Every trace's debits equal its credits.
  EXPECT_EQ(f.UnbalancedTraces(), 0);
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'POSASL' AND DocNo = '3401'"), 2);
  // DEBBalance as a fresh recalculation would leave it.
  qtest::ExpectBalancesAsRecalculated(f, "DEBBalance");
}

// The server killed after any commit of a sale (its upload, the ledger's
// trace number, the posting, each aged-balance rebuild, the write-back): the
// next delivery leaves HQ and the branch as one clean run does.
TEST(PosSale, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  // Six sales, covering the kit path, a cash sale on a debtor, ledger postings, a main account,
  // the cash account and the inter-company trigger. Each is crashed after every commit in turn.
  const struct {
    std::string name, txTp, account, drCr;
    std::vector<Line> lines;
  } cases[] = {
      {"cash sale on the cash account, with a kit", "POSCSH", "CASH", "D",
       {{"A1", "", "S", 2, 115}, {"KIT", "", "K", 1, 50}}},
      {"cash sale on a debtor", "POSCSH", "D100", "D", {{"A1", "", "S", 1, 115}}},
      {"account sale posted to the ledger", "POSASL", "D100", "D", {{"A1", "", "S", 1, 115}, {"B2", "", "S", 1, 230}}},
      {"account sale under a main account", "POSASL", "D200", "D", {{"A1", "", "S", 1, 115}}},
      {"account sale on the cash account", "POSASL", "CASH", "D", {{"A1", "", "S", 1, 115}}},
      {"inter-company return", "POSART", "IC1", "C", {{"A1", "", "S", 1, 115}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qtest::ExpectCompleteAfterACrashAtEveryCommit(
        [&](ServerFixture& f) {
          SeedPos(f);
          // The pre-authorisation and the kit's sales row are seeded for every case, so each case
          // can complete.
          f.Hq("INSERT INTO DEBPreAuth (CO, Branch, Account, TranDate, Status) VALUES "
               "('01','001','D100','2024/03/07','O')");
          f.Branch("INSERT INTO STKKitSales (CO, Branch, StockCode, Period, DayNo, SaleQty) "
                   "VALUES ('01','001','KIT',202403,7,1)");
          // Same document number 3601 in each case. The returned run is tied to this fixture's
          // branch and trigger id.
          return qtest::CrashRun::OwnBranch(f, PutSale(f, c.txTp, "3601", c.account, c.lines, 0, 0, c.drCr));
        },
        // The debtor row carries the ledger's trace number, which a killed
        // run may have drawn already.
        {"DEBTxan.Gltrace"});
  }
}
