// Stock adjustment end to end: branch 001 adjusts warehouse "W1" (a damaged
// kettle written off, two mugs found); the upload copies the document to HQ,
// the adjustment posts balances, stock-take dates and the ledger.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "support/CrashAtCommit.h"
#include "support/MockShop.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

using qtest::Rows;
using qtest::ServerFixture;

namespace {

// Adjustment 12 (or another number), authorised on 2024/03/05, reason "DMG"
// (contra account 4100).
struct Adjustment {
  // Seeds both sides of one adjustment. The branch gets the authorised header (-150 excluding VAT,
  // -172.5 including, -22.5 VAT) and two lines. HQ gets the item masters, the suppliers, reason
  // DMG with contra 4100, a KETTLE balance of 10 in W1, open periods, the ledger accounts and
  // links, and the trace series at 70, so the first posting's trace is 71. The header's Status '3'
  // is the branch's value.
  explicit Adjustment(ServerFixture& f, std::string no = "12") : f(f), no(std::move(no)) {
    f.Branch(
        "INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, TranDate, Reference, Details, TotalExcl, TotalIncl, DocVAT, "
        "FromWH, Status, AuthUser, AuthDate, Authtime, AuthMacID, AdjReason, AP) VALUES ('01','001','STKADJ'," +
        this->no +
        ",'2024/03/05','ST-4','Shelf count',-150,-172.5,-22.5,'W1','3','ANNA','2024/03/05','16:30:00','PC7','DMG',"
        "100)");
    Line(1, "STKADC", "KETTLE", 3);
    Line(2, "STKADD", "MUG", 2);
    // MUG's supplier is a single space, and SUP2 supplies no adjusted item, so only SUP1 is
    // expected to get a stock-take date.
    f.Hq("INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, Supplier) VALUES "
         "('01','001','KETTLE','','SUP1'),('01','001','MUG','',' ');"
         "INSERT INTO CRDMaster (CO, Branch, Account, Name) VALUES ('01','001','SUP1','Kettle Co'),"
         "('01','001','SUP2','Other');"
         "INSERT INTO STKAdjReasons (CO, Code, Description, GLAccNo) VALUES ('01','DMG','Damaged','4100');"
         "INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand) VALUES ('01','001','KETTLE','W1',10);"
         "UPDATE SysAP SET APActive = 'Y', APOpen = 'Y';"
         "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1500,'Stock'),('01',2200,'VAT'),"
         "('01',4100,'Stock losses');"
         "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
         "('01','STKADC',1500,'C','I'),('01','STKADC',2200,'D','T'),"
         "('01','STKADD',1500,'D','I'),('01','STKADD',2200,'C','T');"
         "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',70)");
    // Company parameter 20 decides whether the adjustment posts to the ledger. The cases below set
    // it to "N" to show that both the posting and the contra-account check are skipped.
    f.ctx.ParamTables.par_CO[20] = "Y";
  }
  // Writes one branch detail row for this document number. The quantity is formatted with
  // std::to_string, so 3 arrives as 3.000000, and it goes into both Quantity and LinkQty with
  // Units 1.
  void Line(int lineNo, const std::string& txTp, const std::string& stockCode, double qty) const {
    f.Branch("INSERT INTO STKDocDet (CO, Branch, TxTp, DocNo, LineNo, StockCode, LinkCode, StockType, Quantity, "
             "LinkQty, Units) VALUES ('01','001','" +
             txTp + "'," + no + "," + std::to_string(lineNo) + ",'" + stockCode + "','','S'," + std::to_string(qty) + "," +
             std::to_string(qty) + ",1)");
  }
  // Queues the upload trigger for this document number and returns its id, which Status and
  // Message read back after RunCycle.
  int64_t Send() const { return f.AddTrigger("STKADJ", {{"DocNo", no}}); }
  Rows Balances() const {
    return f.HqRows("SELECT StockCode, WH, Onhand FROM STKBalance ORDER BY StockCode");
  }
  // Lists item codes and supplier accounts together, so one comparison shows which of both got the
  // date. UNION ALL appends the supplier rows after the item rows.
  Rows StockTakeDates() const {
    return f.HqRows(
        "SELECT StockCode, StockTakeDate FROM STKMaster UNION ALL SELECT Account, StockTakeDate FROM CRDMaster");
  }
  // Ordered by RecID, so the rows come in the order the posting wrote them.
  Rows Ledger() const {
    return f.HqRows(
        "SELECT GLAccNo, DrCr, Amount, TxTp, DocTxTp, DocNo, Ref1, Ref2, Remarks, SourceBranch, TranDate, GLTrace "
        "FROM GLGAccTxans ORDER BY RecID");
  }
  ServerFixture& f;
  std::string no;
};

}  // namespace

TEST(StockAdjustment, PostsBalancesStockTakeDatesAndTheLedgerOnce) {
  ServerFixture f;
  Adjustment a(f);
  const auto id = a.Send();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  // LastInvoiceNo holds the adjustment number. The DTO columns carry the header's authorisation
  // date, time, user and machine, on the existing KETTLE row and the newly created MUG row alike.
  EXPECT_EQ(f.HqRows("SELECT StockCode, WH, Onhand, LastInvoiceNo, DTODate, DTOTime, DTOUser, DTOMacID "
                     "FROM STKBalance ORDER BY StockCode"),
            (Rows{{"KETTLE", "W1", "7", "12", "2024/03/05", "16:30:00", "ANNA", "PC7"},
                  {"MUG", "W1", "2", "12", "2024/03/05", "16:30:00", "ANNA", "PC7"}}));
  // SUP1 is dated through KETTLE's supplier; SUP2 stays blank.
  EXPECT_EQ(a.StockTakeDates(),
            (Rows{{"KETTLE", "2024/03/05"}, {"MUG", "2024/03/05"}, {"SUP1", "2024/03/05"}, {"SUP2", ""}}));
  // The decrease: "STKADC" amounts turned positive, the contra account debited.
  EXPECT_EQ(a.Ledger(),
            (Rows{{"1500", "C", "172.5", "STKADC", "STKADJ", "12", "12", "ST-4", "ST-4", "001", "2024/03/05", "71"},
                  {"2200", "D", "22.5", "STKADC", "STKADJ", "12", "12", "ST-4", "ST-4", "001", "2024/03/05", "71"},
                  {"4100", "D", "150", "STKADC", "STKADJ", "12", "12", "ST-4", "ST-4", "001", "2024/03/05", "71"}}));
  // The branch wrote no STKTxan rows for this adjustment, so the balance changes above cannot have
  // come from copied movements.
  EXPECT_EQ(f.HqCount("STKTxan"), 0);
  // The HQ copy of the header ends at 9, although the branch row carries '3'.
  EXPECT_EQ(f.HqScalar("SELECT Status FROM STKDocHdr"), "9");

  // A second delivery of the same trigger must leave HQ unchanged and report the document as
  // already processed.
  qtest::ExpectRedeliveryChangesNothing(f, id);
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Document Already Processed");
}

// Varies the document value and parameter 20 while keeping the same lines. The ledger's type and
// sides follow the sign of TotalExcl, and the stock moves the same in every case.
TEST(StockAdjustment, TheLedgerFollowsTheValueAndTheCompanysChoice) {
  struct Case {
    std::string name;
    double totalExcl;
    std::string param20, glAccNo;
    Rows ledger;
  };
  // For +100 the totals become 115 and 15. So 1500 is debited 115 under STKADD, VAT is credited 15
  // and the contra 4100 is credited 100, the mirror of the decrease.
  const Case cases[] = {
      {"an increase credits the contra account", 100, "Y", "4100",
       {{"1500", "D", "115", "STKADD"}, {"2200", "C", "15", "STKADD"}, {"4100", "C", "100", "STKADD"}}},
      {"no value, no ledger", 0, "Y", "4100", {}},
      {"ledger not posted: no contra account needed", -150, "N", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    Adjustment a(f);
    // Derives the inclusive total and VAT at 15%: 100 gives 115 and 15, 0 gives 0 and 0, and -150
    // gives -172.5 and -22.5.
    f.Branch("UPDATE STKDocHdr SET TotalExcl = " + std::to_string(c.totalExcl) +
             ", TotalIncl = " + std::to_string(c.totalExcl * 1.15) + ", DocVAT = " + std::to_string(c.totalExcl * 0.15));
    // An empty contra account is refused when the ledger is posted. The third case pairs it with
    // parameter 20 "N" to show it is accepted then.
    f.Hq("UPDATE STKAdjReasons SET GLAccNo = '" + c.glAccNo + "'");
    f.ctx.ParamTables.par_CO[20] = c.param20;
    const auto id = a.Send();
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9");
    EXPECT_EQ(f.Message(id), "Transaction Successfull");
    // The balances do not depend on the value: 10 - 3 kettles and 2 new mugs in every case.
    EXPECT_EQ(a.Balances(), (Rows{{"KETTLE", "W1", "7"}, {"MUG", "W1", "2"}}));
    EXPECT_EQ(f.HqRows("SELECT GLAccNo, DrCr, Amount, TxTp FROM GLGAccTxans ORDER BY RecID"), c.ledger);
  }
}

// Every refusal must roll back all HQ effects: the kettle balance stays 10, there is no mug
// balance, no ledger and no stock-take date, and the HQ header copy ends at status 7.
TEST(StockAdjustment, RefusedAdjustmentsPostNothing) {
  struct Case {
    std::string name, hq, branch, param20, message;
  };
  // A closed period reports "NOT Open", but one both closed and inactive reports "NOT Active". The
  // period is looked up by the authorisation date, so moving that date into 2023 finds none. The
  // line-type case runs with parameter 20 "N" to show types are checked even without a ledger.
  // Replacing CRDMaster with a table lacking its columns makes the posting's supplier step fail.
  const Case cases[] = {
      {"an item HQ lacks", "", "UPDATE STKDocDet SET StockCode = 'GHOST' WHERE LineNo = 2", "Y",
       "Stock Item NOT FOUND : GHOST"},
      {"a closed period", "UPDATE SysAP SET APOpen = 'N' WHERE AP = 100", "", "Y",
       "[SysSTKADJ : sadj_ValidAP] Accounting Period for : 2024/03/05 is NOT Open "},
      {"a closed, inactive period", "UPDATE SysAP SET APOpen = 'N', APActive = 'N' WHERE AP = 100", "", "Y",
       "[SysSTKADJ : sadj_ValidAP] Accounting Period for : 2024/03/05 is NOT Active "},
      {"no period", "", "UPDATE STKDocHdr SET AuthDate = '2023/01/05'", "Y",
       "[SysSTKADJ : sadj_ValidAP] NO Corresponding Period Found for Date : 2023/01/05"},
      {"a missing reason", "DELETE FROM STKAdjReasons", "", "Y",
       "[SysSTKADJ : sadj_Get_AdjGLAccNo] Adjustment Reason NOT FOUND: DMG"},
      {"no contra account, ledger posted", "UPDATE STKAdjReasons SET GLAccNo = ' '", "", "Y",
       "[SysSTKADJ : sadj_Get_AdjGLAccNo] Adjustment Reason Contra GL Account NOT FOUND: DMG"},
      {"a contra account that is no number", "UPDATE STKAdjReasons SET GLAccNo = '41A'", "", "Y",
       "[SysSTKADJ : sadj_Get_AdjGLAccNo] Adjustment Reason Contra GL Account is NOT a Whole Number: DMG (41A)"},
      {"a line of another adjustment type", "", "UPDATE STKDocDet SET TxTp = 'STKADX' WHERE LineNo = 2", "N",
       "[SysSTKADJ : sadj_PostAdjustments] Adjustment Type NOT Valid : STKADX - MUG"},
      {"a ledger without links", "DELETE FROM GLGTxTpLinks", "", "Y", ""},
      {"the transaction fails", "DROP TABLE CRDMaster; CREATE TABLE CRDMaster (RecID INTEGER PRIMARY KEY)", "", "Y",
       "[SysSTKADJ : sadj_PostAdjustments] Error Writing Adjustment - "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    Adjustment a(f);
    // An empty string means that side needs no change for the case.
    if (!c.hq.empty()) f.Hq(c.hq);
    if (!c.branch.empty()) f.Branch(c.branch);
    f.ctx.ParamTables.par_CO[20] = c.param20;
    const auto id = a.Send();
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    // Only the missing-links case has no fixed text; its message must start with the GL class
    // prefix. Other messages are compared only up to their known length, since some append detail
    // after it.
    if (c.message.empty())
      EXPECT_EQ(f.Message(id).rfind("GL Class Posting Error : ", 0), 0u) << f.Message(id);
    else
      EXPECT_EQ(f.Message(id).substr(0, c.message.size()), c.message);
    // Only the seeded KETTLE row exists, still at 10: both the decrease and the new mug row were
    // rolled back.
    EXPECT_EQ(a.Balances(), (Rows{{"KETTLE", "W1", "10"}}));
    EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);
    EXPECT_EQ(f.HqCount("STKMaster", "StockTakeDate <> ''"), 0);
    EXPECT_EQ(f.HqScalar("SELECT Status FROM STKDocHdr"), "7");
  }
}

// The shop gets each adjusted item's available stock after the posting.
TEST(StockAdjustment, PushesTheItemsToTheShop) {
  // The mock serves the two products and records every request it receives.
  qtest::MockShop shop;
  ServerFixture f;
  // These context fields and system parameter 165 configure the shop push and point it at the mock
  // with its OAuth key pair.
  f.ctx.AppActive = "y";
  f.ctx.AppType = "WC";
  f.ctx.ParamTables.par_SYS[165] = "Y";
  f.ctx.StoreURL = shop.BaseURL();
  f.ctx.OAuthConsumerKey = qtest::MockShop::kKey;
  f.ctx.OAuthConsumerSecret = qtest::MockShop::kSecret;
  // The products carry the adjusted items' SKUs. The expected PUT paths use their ids 11 and 12,
  // so each stock code is resolved to its product id.
  shop.AddProduct(nlohmann::ordered_json::parse(R"({"id": 11, "sku": "KETTLE", "type": "simple"})"));
  shop.AddProduct(nlohmann::ordered_json::parse(R"({"id": 12, "sku": "MUG", "type": "simple"})"));
  Adjustment a(f);
  // Active ('A') GSMMaster rows for both items, for which the push is expected.
  f.Hq("INSERT INTO GSMMaster (StockCode, LinkCode, StockType, Status) VALUES ('KETTLE','','S','A'),('MUG','','S','A')");
  const auto id = a.Send();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  // Only PUT requests are compared, in the order sent; any other request the mock recorded is
  // ignored.
  std::vector<std::string> bodies;
  for (const auto& r : shop.Requests())
    if (r.method == "PUT") bodies.push_back(r.path + " " + r.body);
  // The pushed quantities are HQ's on-hand values after the posting: 7 kettles and 2 mugs.
  EXPECT_EQ(bodies, (std::vector<std::string>{R"(/wp-json/wc/v3/products/11 {"stock_quantity":7,"manage_stock":true})",
                                              R"(/wp-json/wc/v3/products/12 {"stock_quantity":2,"manage_stock":true})"}));
}

namespace {

// Branch 001 numbers its stock-take batches apart from its adjustments: batch
// 40 and adjustment 40 (authorised 2024/03/05), both moving stock under
// "STKAD" types (KETTLE down in each, on different lines). Counted the day
// before, the batch's first two lines move the adjustment's items on the
// adjustment's lines and types: only the day tells them apart. Each document
// is made at the branch just before its first delivery.
struct BatchAndAdjustment {
  // Seeds GL parameter 34 at HQ, the stock adjustment account the batch reads, before either
  // document exists.
  explicit BatchAndAdjustment(ServerFixture& f) : f(f) {
    f.Hq("INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES "
         "('01','','GLG','',34,'4100')");
  }
  // The batch date is the day before only in the dayBefore cases. It is also sent in the batch
  // trigger's StockCode field, which carries the date.
  std::string BatchDay() const { return dayBefore ? "2024/03/04" : "2024/03/05"; }
  // "batch" delivers the batch; any other value, "adjustment" or "unknown reason", delivers the
  // adjustment. Each document's branch rows are written only on its first delivery, so later
  // deliveries resend the same rows.
  int64_t Deliver(const std::string& which) {
    if (which == "batch") {
      if (!batchMade) MakeBatch();
      return f.AddTrigger("STKSTB", {{"DocNo", "40"}, {"StockCode", BatchDay()}});
    }
    if (!adjustment) {
      adjustment.emplace(f, "40");
      // The adjustment's movements take its detail lines' numbers 1 and 2, or 0 when the branch
      // left them unnumbered.
      Txan("STKADC", "KETTLE", unnumbered ? 0 : 1, "2024/03/05");
      Txan("STKADD", "MUG", unnumbered ? 0 : 2, "2024/03/05");
    }
    return adjustment->Send();
  }
  void MakeBatch() {
    batchMade = true;
    f.BranchInsert("STKSTakeHead", {{"CO", "01"}, {"Branch", "001"}, {"BatchNo", "40"}, {"BatchDate", BatchDay()},
                                    {"WH", "W1"}, {"AP", "100"}, {"AdjustValue", "0"}});
    using BatchLine = std::tuple<int, std::string, std::string>;
    const std::vector<BatchLine> sameDay = {{1, "STKADU", "HAMMER"}, {2, "STKADD", "NAIL"}, {3, "STKADC", "KETTLE"}};
    const std::vector<BatchLine> dayBeforeLines = {{1, "STKADC", "KETTLE"}, {2, "STKADD", "MUG"}, {3, "STKADU", "HAMMER"}};
    // Each batch item gets a summary row and one movement dated on the batch day.
    for (const auto& [lineNo, tp, code] : dayBefore ? dayBeforeLines : sameDay) {
      f.BranchInsert("STKSTakeSummary", {{"CO", "01"}, {"Branch", "001"}, {"BatchNo", "40"}, {"StockCode", code}});
      Txan(tp, code, lineNo, BatchDay());
    }
  }
  void Txan(const std::string& txTp, const std::string& code, int lineNo, const std::string& day) const {
    f.BranchInsert("STKTxan", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", code}, {"TxTp", txTp}, {"DocNo", "40"},
                               {"TranDate", day}, {"Qty", "1"}, {"WH", "W1"}, {"LineNo", std::to_string(lineNo)}});
  }
  // Ordered by item, line, date and RecID, so duplicates sit together and the expected lists have
  // one fixed order.
  Rows Movements() const {
    return f.HqRows(
        "SELECT TxTp, DocNo, StockCode, LineNo, TranDate FROM STKTxan ORDER BY StockCode, LineNo, TranDate, RecID");
  }
  ServerFixture& f;
  bool unnumbered = false;  // the branch wrote the adjustment's movements without their line numbers
  bool dayBefore = false;   // the batch counted the day before, its lines coinciding with the adjustment's
  bool batchMade = false;
  // Built lazily because Adjustment writes its branch rows in its constructor and holds a
  // reference. It must not exist before the adjustment's first delivery.
  std::optional<Adjustment> adjustment;
};

const std::string kDay = "2024/03/05";
// Expected HQ movements in Movements' order, each row being TxTp, DocNo, StockCode, LineNo and
// TranDate.
const Rows kBatchMovements = {
    {"STKADU", "40", "HAMMER", "1", kDay}, {"STKADC", "40", "KETTLE", "3", kDay}, {"STKADD", "40", "NAIL", "2", kDay}};
const Rows kAdjustmentMovements = {{"STKADC", "40", "KETTLE", "1", kDay}, {"STKADD", "40", "MUG", "2", kDay}};
const Rows kBoth = {{"STKADU", "40", "HAMMER", "1", kDay},
                    {"STKADC", "40", "KETTLE", "1", kDay},
                    {"STKADC", "40", "KETTLE", "3", kDay},
                    {"STKADD", "40", "MUG", "2", kDay},
                    {"STKADD", "40", "NAIL", "2", kDay}};
const Rows kBothUnnumbered = {{"STKADU", "40", "HAMMER", "1", kDay},
                              {"STKADC", "40", "KETTLE", "0", kDay},
                              {"STKADC", "40", "KETTLE", "3", kDay},
                              {"STKADD", "40", "MUG", "0", kDay},
                              {"STKADD", "40", "NAIL", "2", kDay}};
// The batch counted the day before.
const std::string kDayBefore = "2024/03/04";
const Rows kBatchDayBefore = {{"STKADU", "40", "HAMMER", "3", kDayBefore},
                              {"STKADC", "40", "KETTLE", "1", kDayBefore},
                              {"STKADD", "40", "MUG", "2", kDayBefore}};
const Rows kBothDaysApart = {{"STKADU", "40", "HAMMER", "3", kDayBefore},
                             {"STKADC", "40", "KETTLE", "1", kDayBefore},
                             {"STKADC", "40", "KETTLE", "1", kDay},
                             {"STKADD", "40", "MUG", "2", kDayBefore},
                             {"STKADD", "40", "MUG", "2", kDay}};
// LineNo sorts before TranDate, so the adjustment's line-0 rows come ahead of the batch's
// day-before rows.
const Rows kBothDaysApartUnnumbered = {{"STKADU", "40", "HAMMER", "3", kDayBefore},
                                       {"STKADC", "40", "KETTLE", "0", kDay},
                                       {"STKADC", "40", "KETTLE", "1", kDayBefore},
                                       {"STKADD", "40", "MUG", "0", kDay},
                                       {"STKADD", "40", "MUG", "2", kDayBefore}};

}  // namespace

// Each document's movements reach HQ once, whichever comes first, and an
// adjustment HQ refused and then copies again leaves the batch's alone.
TEST(StockAdjustment, AStockTakeAndAnAdjustmentOfOneNumberEachMoveOnce) {
  struct Step {
    std::string send;  // "batch", "adjustment", or "unknown reason" (the adjustment, its reason missing at HQ)
    std::string status;
    Rows movements;  // at HQ after the step
  };
  struct Case {
    std::string name;
    std::vector<Step> steps;
    bool unnumbered = false;
    bool dayBefore = false;  // the batch counted the day before, on the adjustment's lines
  };
  // In the refused cases the adjustment's movements already appear at HQ after the refusal, and
  // the successful redelivery adds none.
  const Case cases[] = {
      {"the batch first", {{"batch", "9", kBatchMovements}, {"adjustment", "9", kBoth}}},
      {"the adjustment first", {{"adjustment", "9", kAdjustmentMovements}, {"batch", "9", kBoth}}},
      {"the adjustment refused, then copied again",
       {{"batch", "9", kBatchMovements}, {"unknown reason", "5", kBoth}, {"adjustment", "9", kBoth}}},
      // An unnumbered movement is its line's by item and type.
      {"the adjustment's movements without line numbers",
       {{"batch", "9", kBatchMovements},
        {"unknown reason", "5", kBothUnnumbered},
        {"adjustment", "9", kBothUnnumbered}},
       true},
      // The batch counted the day before on the adjustment's lines: the day parts them.
      {"days apart, the batch first", {{"batch", "9", kBatchDayBefore}, {"adjustment", "9", kBothDaysApart}}, false,
       true},
      {"days apart, the adjustment first",
       {{"adjustment", "9", kAdjustmentMovements}, {"batch", "9", kBothDaysApart}}, false, true},
      {"days apart, the adjustment refused, then copied again",
       {{"batch", "9", kBatchDayBefore}, {"unknown reason", "5", kBothDaysApart}, {"adjustment", "9", kBothDaysApart}},
       false, true},
      {"days apart, the adjustment's movements without line numbers",
       {{"batch", "9", kBatchDayBefore},
        {"unknown reason", "5", kBothDaysApartUnnumbered},
        {"adjustment", "9", kBothDaysApartUnnumbered}},
       true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    BatchAndAdjustment docs(f);
    // The flags are set before the first Deliver, because they shape the branch rows written on
    // first delivery.
    docs.unnumbered = c.unnumbered;
    docs.dayBefore = c.dayBefore;
    std::vector<int64_t> ids;
    for (const auto& step : c.steps) {
      SCOPED_TRACE(step.send);
      const auto id = docs.Deliver(step.send);
      // Only an "unknown reason" step renames HQ's reason to OLD, so the adjustment's DMG reason
      // is missing and it is refused with status 5. Every other step restores DMG before the cycle
      // runs.
      f.Hq(std::string("UPDATE STKAdjReasons SET Code = ") + (step.send == "unknown reason" ? "'OLD'" : "'DMG'"));
      f.RunCycle();
      EXPECT_EQ(f.Status(id), step.status) << f.Message(id);
      EXPECT_EQ(docs.Movements(), step.movements);
      ids.push_back(id);
    }
    // The adjustment's lines moved the balances once.
    EXPECT_EQ(docs.adjustment->Balances(), (Rows{{"KETTLE", "W1", "7"}, {"MUG", "W1", "2"}}));
    // Only deliveries that ended at 9 are redelivered; a refused one is followed by a later
    // successful delivery of the same adjustment.
    for (const auto id : ids)
      if (f.Status(id) == "9") qtest::ExpectRedeliveryChangesNothing(f, id);
    // After all redeliveries the movements still match the last step's list.
    EXPECT_EQ(docs.Movements(), c.steps.back().movements);
  }
}

// The server killed after any commit of the adjustment (the upload, the
// ledger's trace number, the posting): the next delivery leaves HQ as one
// clean run does, the stock and the ledger posted once.
TEST(StockAdjustment, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  // Each setting is crashed through separately: the run that posts the ledger and the one without
  // it.
  for (const std::string param20 : {"Y", "N"}) {
    SCOPED_TRACE(param20 == "Y" ? "with the ledger" : "without the ledger");
    qtest::ExpectCompleteAfterACrashAtEveryCommit([&](ServerFixture& f) {
      const Adjustment a(f);
      for (const auto& [txTp, code, lineNo] : {std::tuple<std::string, std::string, std::string>{"STKADC", "KETTLE", "1"},
                                               {"STKADD", "MUG", "2"}})
        f.BranchInsert("STKTxan", {{"CO", "01"}, {"Branch", "001"}, {"StockCode", code}, {"TxTp", txTp},
                                   {"DocNo", "12"}, {"TranDate", "2024/03/05"}, {"Qty", "1"}, {"WH", "W1"},
                                   {"LineNo", lineNo}});
      f.ctx.ParamTables.par_CO[20] = param20;
      return qtest::CrashRun::OwnBranch(f, a.Send());
    });
  }
}
