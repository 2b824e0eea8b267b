// A POS sale whose date names no day, or whose amount HQ cannot hold, is
// refused whole: the trigger ends "5" naming the column and the value, and
// HQ holds nothing of it. Dates that exist, 29 February of a leap year
// among them, still pass.
#include <gtest/gtest.h>

#include <string>

#include "platform/Formats.h"
#include "support/ServerFixture.h"

using qplat::Q;

namespace {

// A cash sale of one item at the branch, with its stock transaction and
// balance; HQ already holds the item's balance, which a refused sale leaves.
struct CashSale : qtest::ServerFixture {
  CashSale() {
    Hq("INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES ('01','001','CASH','Cash Sales','C');"
       "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, LastCostExcl, AvgCostExcl) "
       "VALUES ('01','001','A1','','10','10');"
       "INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, WH, Onhand, LastCostExcl, DTODate) "
       "VALUES ('01','001','A1','',100,'01',9,'10','2024/03/01')");
    Branch("INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, WH, Onhand, LastCostExcl) "
           "VALUES ('01','001','A1','',100,'01',7,'10')");
  }

  int64_t Sale(const std::string& docNo, const std::string& tranDate, const std::string& total = "115") {
    Branch("INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, DrCr, "
           "TotalIncl, TotalExcl, TotalVAT, Balance, DTODate, DTOTime, DTOUser, DTOMacID) VALUES "
           "('01','001','POSCSH','T1'," + Q(docNo) + ",'CASH'," + Q(tranDate) + ",100,'001','D'," + total +
           ",100,15," + total + "," + Q(tranDate) + ",'09:00:00','TILLUSER','TILLMAC');"
           "INSERT INTO DOCDetails (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, LineNo, StockCode, LinkCode, "
           "StockType, Wh, Quantity, PriceIncl, Units, SourceBranch) VALUES ('01','001','POSCSH','T1'," +
           Q(docNo) + ",'CASH'," + Q(tranDate) + ",1,'A1','','S','01',1,115,1,'001');"
           "INSERT INTO STKTxan (CO, Branch, StockCode, LinkCode, TxTp, TranDate, AP, DocNo, Qty, Amount, DrCr, WH, "
           "LastCostExcl, Onhand, Units, LineNo) VALUES ('01','001','A1','','POSCSH'," + Q(tranDate) + ",100," +
           Q(docNo) + ",1,115,'C','01','10','7',1,1);"
           "INSERT INTO DOCPayments (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, PayCode, Amount, "
           "SourceBranch) VALUES ('01','001','POSCSH','T1'," + Q(docNo) + ",'CASH'," + Q(tranDate) + ",'CSH'," +
           total + ",'001')");
    return AddTrigger("POSCSH",
                      {{"DocNo", docNo}, {"Account", "CASH"}, {"CreateUser", "TILLUSER"}, {"CreateMacID", "TILLMAC"}});
  }

  void ExpectNothingAtHq() const {
    for (const char* table : {"DOCHeader", "DOCDetails", "DOCPayments", "STKTxan", "STKDailyStats", "SvrTrig"})
      EXPECT_EQ(HqCount(table), 0) << table;
    EXPECT_EQ(HqCount("STKBalance"), 1);
    EXPECT_EQ(HqCount("STKBalance", "StockCode = 'A1' AND Onhand = 9 AND DTODate = '2024/03/01'"), 1);
  }
};

TEST(PosSaleValues, ADateThatNamesNoDayIsRefusedNamingItAndNothingReachesHq) {
  for (const std::string date : {"2026/02/30", "2026/02/29", "2026/13/01"}) {
    SCOPED_TRACE(date);
    CashSale f;
    const auto id = f.Sale("2001", date);
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    const std::string refusal = "Field TranDate: '" + date + "' is not a valid date (yyyy/mm/dd)";
    EXPECT_NE(f.Message(id).find(refusal), std::string::npos) << f.Message(id);
    f.ExpectNothingAtHq();
  }
}

TEST(PosSaleValues, AnAmountBeyondWhatHqHoldsIsRefusedNamingIt) {
  CashSale f;
  const auto id = f.Sale("2002", "2024/03/07", "1e308");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_NE(f.Message(id).find("Field TotalIncl: '1E308' is out of range (magnitude must be below 1E15)"), std::string::npos)
      << f.Message(id);
  f.ExpectNothingAtHq();
}

TEST(PosSaleValues, DaysThatExistStillPass) {
  // 29 February of a leap year; the first and last day of a period.
  for (const std::string date : {"2024/02/29", "2024/03/01", "2024/03/31"}) {
    SCOPED_TRACE(date);
    CashSale f;
    const auto id = f.Sale("2003", date);
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9") << f.Message(id);
    EXPECT_EQ(f.HqCount("DOCHeader", "DocNo = '2003' AND TranDate = " + Q(date)), 1);
    EXPECT_EQ(f.HqCount("STKTxan", "DocNo = '2003' AND TranDate = " + Q(date)), 1);
  }
}

}  // namespace
