// Two branches that share their debtors under head office 000 and number their
// documents themselves: branches 001 and 002 each post account sale S700
// ("POSASL") and receipt R700 ("DEBPMT") for debtor D1, till 01, today, line 1,
// item ITEM1, each with its own size, serial, bin and delivery-address row.
// Till, account, date and line coincide, so only the branch tells the two
// documents' sub-rows apart at HQ. Each delivered again: the other branch's
// sub-rows stay as they were (the same rows), its own are there once.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <tuple>

#include "platform/Formats.h"
#include "server/HqColumns.h"
#include "support/SecondBranch.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

using qplat::Q;
using qtest::SecondBranch;
using qtest::ServerFixture;

namespace {

const char* const kSubTables[] = {"DOCSizes", "DOCSerials", "DOCBins", "DOCDetLineDisp"};

// The column that holds each branch's own value in a sub-row table.
std::string ValueColumn(const std::string& table) {
  if (table == "DOCSizes") return "SizeCode";
  if (table == "DOCSerials") return "SerialNo";
  if (table == "DOCBins") return "BinLoc";
  return "DelAddress1";
}

struct SharedDebtorSubRows : ServerFixture {
  SharedDebtorSubRows() : second(*this, "002") {
    Hq("UPDATE SysBrShare SET SHDEB = '000' WHERE BRANCH IN ('001','002');"
       "INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType, AccountType) VALUES "
       "('01','000','D1','Debtor 1','D','OI');");
    ctx.ParamTables.par_CO[20] = "N";
    Branch(Documents("001"));
    second.Exec(Documents("002"));
  }

  // The value a branch's sub-row of a document holds in its table's own column.
  static std::string Value(const std::string& branch, const std::string& docNo) { return docNo + "-" + branch; }

  // S700 and R700 as the till of `branch` wrote them, under the debtor-sharing branch.
  static std::string Documents(const std::string& branch) {
    std::string sql;
    for (const auto& [txTp, docNo, drCr] : {std::tuple{"POSASL", "S700", "D"}, std::tuple{"DEBPMT", "R700", "C"}}) {
      const std::string key = "'01','000'," + Q(txTp) + ",'01'," + Q(docNo) + ",'D1','2024/03/07'";
      const std::string v = Q(Value(branch, docNo));
      sql += "INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, DrCr, "
             "Details, Reference, TotalIncl, TotalExcl, TotalVAT, Balance, DCURR, UnAllocated, DTODate, DTOTime, "
             "DTOUser, DTOMacID) VALUES (" + key + ",100," + Q(branch) + "," + Q(drCr) +
             ",'Till','REF',115,100,15,115,115,'Y','2024/03/07','09:00:00','TILLUSER','TILLMAC');"
             "INSERT INTO DOCDetails (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, LineNo, StockCode, "
             "StockType, Wh, Quantity, PriceIncl, Units, SourceBranch) VALUES (" + key +
             ",1,'ITEM1','S','01',1,115,1," + Q(branch) + ");"
             "INSERT INTO DOCPayments (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, PayCode, Amount, "
             "SourceBranch) VALUES (" + key + ",'CSH',115," + Q(branch) + ");"
             "INSERT INTO DOCSizes (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, LineNo, StockCode, SizeCode, "
             "Quantity) VALUES (" + key + ",1,'ITEM1'," + v + ",1);"
             "INSERT INTO DOCSerials (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, LineNo, StockCode, "
             "SerialNo) VALUES (" + key + ",1,'ITEM1'," + v + ");"
             "INSERT INTO DOCBins (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, LineNo, StockCode, BinLoc, "
             "Quantity) VALUES (" + key + ",1,'ITEM1'," + v + ",1);"
             "INSERT INTO DOCDetLineDisp (CO, Branch, TxTp, TillNo, DocNo, Account, StockCode, DelMthd, Quantity, "
             "DelAddress1) VALUES ('01','000'," + Q(txTp) + ",'01'," + Q(docNo) + ",'D1','ITEM1','DEL',1," + v +
             ");";
    }
    return sql;
  }

  // Each branch's two triggers, the first served branch first.
  void DeliverAll() {
    for (const char* txTp : {"POSASL", "DEBPMT"}) triggers["001" + std::string(txTp)] = AddTrigger(txTp, Fields(txTp));
    RunCycle();
    if (blankFirst) BlankTheSourceBranches();
    for (const char* txTp : {"POSASL", "DEBPMT"})
      triggers["002" + std::string(txTp)] = second.AddTrigger(txTp, Fields(txTp));
    second.RunCycle();
  }

  static std::map<std::string, std::string> Fields(const std::string& txTp) {
    return {{"DocNo", txTp == "POSASL" ? "S700" : "R700"}, {"Account", "D1"}};
  }

  // HQ's sub-rows as an older build left them: without their source branch.
  void BlankTheSourceBranches() const {
    for (const char* t : kSubTables) Hq(std::string("UPDATE ") + t + " SET SourceBranch = ''");
  }

  // The trigger's write-back lost: it comes again and its branch's server runs.
  void Redeliver(const std::string& branch, const std::string& txTp) {
    const std::string reset =
        "UPDATE SvrTrig SET Status = '0' WHERE RecID = " + std::to_string(triggers.at(branch + txTp));
    if (branch == "001") {
      Branch(reset);
      RunCycle();
    } else {
      second.Exec(reset);
      second.RunCycle();
    }
  }

  // Every row of a sub-row table but those of `where`, with its RecID.
  std::string RowsBut(const std::string& table, const std::string& where) const {
    return HqScalar("SELECT group_concat(r, ' ') FROM (SELECT RecID || ':' || TxTp || ':' || SourceBranch || ':' || " +
                    ValueColumn(table) + " AS r FROM " + table + " WHERE NOT (" + where + ") ORDER BY RecID)");
  }
  // The rows of `where` as SourceBranch:value, in value order.
  std::string Rows(const std::string& table, const std::string& where) const {
    return HqScalar("SELECT group_concat(r, ' ') FROM (SELECT SourceBranch || ':' || " + ValueColumn(table) +
                    " AS r FROM " + table + " WHERE " + where + " ORDER BY 1)");
  }

  SecondBranch second;
  bool blankFirst = false;
  std::map<std::string, int64_t> triggers;
};

struct RedeliveryCase {
  const char* name;
  const char* branch;      // whose trigger comes again
  const char* txTp;
  bool olderRows;          // 001's sub-rows at HQ were written without their source branch
  const char* replaced;    // the source branches of the rows the replacement may take
  const char* again;       // the second run's Status and message
};
void PrintTo(const RedeliveryCase& c, std::ostream* os) { *os << c.name; }

constexpr const char* kSaleAgain = "5|01/{b}[POSASL] : S700... FOUND - DEBProcess SET TO NO";
constexpr const char* kReceiptAgain = "9|DebTxan Already Exists - Document Already Processed Successfully";

std::string Again(const char* text, const char* branch) {
  std::string s(text);
  if (const auto at = s.find("{b}"); at != std::string::npos) s.replace(at, 3, branch);
  return s;
}

class SubRowsRedelivered : public ::testing::TestWithParam<RedeliveryCase> {};

TEST_P(SubRowsRedelivered, TheOtherBranchsSubRowsStayAndTheDocumentsOwnAreThereOnce) {
  const RedeliveryCase& c = GetParam();
  SharedDebtorSubRows f;
  f.blankFirst = c.olderRows;
  f.DeliverAll();
  for (const auto& [name, id] : f.triggers) {
    const auto& status = name.substr(0, 3) == "001" ? f.Status(id) : f.second.Status(id);
    ASSERT_EQ(status, "9") << name << ": "
                           << (name.substr(0, 3) == "001" ? f.Message(id) : f.second.Message(id));
  }
  const std::string docNo = c.txTp == std::string("POSASL") ? "S700" : "R700";
  const std::string own = "TxTp = " + Q(c.txTp) + " AND SourceBranch IN (" + c.replaced + ")";
  std::map<std::string, std::string> others;
  for (const char* t : kSubTables) {
    others[t] = f.RowsBut(t, own);
    // Each branch's rows of each document once after the first deliveries.
    EXPECT_EQ(f.HqCount(t), 4) << t;
    EXPECT_EQ(f.HqCount(t, ValueColumn(t) + " = " + Q(SharedDebtorSubRows::Value(c.branch, docNo))), 1) << t;
  }

  f.Redeliver(c.branch, c.txTp);
  const int64_t id = f.triggers.at(std::string(c.branch) + c.txTp);
  const std::string outcome = c.branch == std::string("001") ? f.Status(id) + "|" + f.Message(id)
                                                               : f.second.Status(id) + "|" + f.second.Message(id);
  EXPECT_EQ(outcome, Again(c.again, c.branch));
  for (const char* t : kSubTables) {
    SCOPED_TRACE(t);
    // The rows of every other document untouched: the same rows, not copies.
    EXPECT_EQ(f.RowsBut(t, own), others[t]);
    // The document's own rows once, carrying the branch that sent them.
    EXPECT_EQ(f.Rows(t, own), std::string(c.branch) + ":" + SharedDebtorSubRows::Value(c.branch, docNo));
  }
}

const RedeliveryCase kCases[] = {
    {"SaleOf002", "002", "POSASL", false, "'002'", kSaleAgain},
    {"SaleOf001", "001", "POSASL", false, "'001'", kSaleAgain},
    {"ReceiptOf002", "002", "DEBPMT", false, "'002'", kReceiptAgain},
    {"ReceiptOf001", "001", "DEBPMT", false, "'001'", kReceiptAgain},
    // 001's header is the oldest HQ holds of each number: rows without a
    // source branch are its document's and go with it, never with 002's.
    {"OlderRowsStayWithTheSaleOf002", "002", "POSASL", true, "'002'", kSaleAgain},
    {"OlderRowsGoWithTheSaleOf001", "001", "POSASL", true, "'001',''", kSaleAgain},
    {"OlderRowsStayWithTheReceiptOf002", "002", "DEBPMT", true, "'002'", kReceiptAgain},
    {"OlderRowsGoWithTheReceiptOf001", "001", "DEBPMT", true, "'001',''", kReceiptAgain},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Sales, SubRowsRedelivered, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An HQ database of an older build, its sub-row tables without the source
// branch: the start-up adds the column and both branches' documents flow
// into it, each row carrying the branch that sent it.
TEST(SubRowsOnAnOlderHqDatabase, TheStartUpAddsTheColumnAndEachBranchsRowsCarryIt) {
  SharedDebtorSubRows f;
  for (const char* t : kSubTables) f.Hq(std::string("ALTER TABLE ") + t + " DROP COLUMN SourceBranch");
  ASSERT_TRUE(qserver::sc_AddHqColumns(f.ctx));
  f.DeliverAll();
  for (const auto& [name, id] : f.triggers)
    EXPECT_EQ(name.substr(0, 3) == "001" ? f.Status(id) : f.second.Status(id), "9") << name;
  for (const char* t : kSubTables)
    EXPECT_EQ(f.Rows(t, "1 = 1"), "001:R700-001 001:S700-001 002:R700-002 002:S700-002") << t;
}
