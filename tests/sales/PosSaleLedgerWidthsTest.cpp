// An account sale whose ledger texts are longer than the ledger's columns,
// end to end, with HQ's ledger table refusing an overlong text as SQL Server
// does: the sale posts, its lines cut to the widths.
#include <gtest/gtest.h>

#include <string>

#include "records/vtGlgAccTxans.h"
#include "support/ColumnWidths.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

using qtest::Rows;

namespace {

// 40 characters: with " VAT on Document Discount" the remark would be 65.
constexpr const char* kTypeDesc = "Point of Sale Account Sale - Head Office";

// One item sold on account for 103.5 after a document discount of 11.5 (1.5
// of it VAT).
struct LongTextSale : qtest::ServerFixture {
  LongTextSale() {
    Hq("INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES ('01','001','D100','Debtor 100','D');"
       "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, LastCostExcl, LastCostIncl, AvgCostExcl, AvgCostIncl) "
       "VALUES ('01','001','A1','','10','11.5','10','11.5');"
       "INSERT INTO SysTxTp (TxTp, TxTpDesc, ModCode, DrCr) VALUES ('POSASL','" +
       std::string(kTypeDesc) +
       "','DEB','D');"
       "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1000,'Debtors Control'),"
       "('01',4000,'Sales'),('01',2200,'VAT Output'),('01',4100,'Document Discount on Sales'),"
       "('01',2210,'VAT on Document Discount');"
       "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
       "('01','POSASL',1000,'D','I'),('01','POSASL',4000,'C','E'),('01','POSASL',2200,'C','T');"
       "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES "
       "('01','','GLG','',7,'4100'),('01','','GLG','',2,'2210');"
       "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',41);");
    ctx.ParamTables.par_CO[20] = "Y";
    qtest::RefuseOverlongTexts<qrec::TGlgAccTxans>(hqPath, "GLGAccTxans");
    Branch("INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, WH, Onhand, LastCostExcl) VALUES "
           "('01','001','A1','',100,'01',7,'10');"
           "INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, DrCr, "
           "Details, Reference, TotalIncl, TotalExcl, TotalVAT, TotalCostExcl, DocDiscount, DocDiscVAT, Balance, "
           "DTODate, DTOTime, DTOUser, DTOMacID) VALUES ('01','001','POSASL','T1','4001','D100','2024/03/07',100,"
           "'001','D','Till sale','REF','103.5','100','13.5','10','11.5','1.5','103.5',"
           "'2024/03/07','09:00:00','TILLUSER','TILLMAC');"
           "INSERT INTO DOCDetails (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, LineNo, StockCode, "
           "LinkCode, StockType, Wh, Quantity, PriceIncl, Units, SourceBranch) VALUES ('01','001','POSASL','T1',"
           "'4001','D100','2024/03/07',1,'A1','','S','01','1','115',1,'001');"
           "INSERT INTO STKTxan (CO, Branch, StockCode, LinkCode, TxTp, TranDate, AP, DocNo, Qty, Amount, DrCr, "
           "WH, LastCostExcl, Onhand, Units, LineNo) VALUES ('01','001','A1','','POSASL','2024/03/07',100,'4001',"
           "'1','115','C','01','10','6',1,1);"
           "INSERT INTO DOCPayments (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, PayCode, Amount, "
           "SourceBranch) VALUES ('01','001','POSASL','T1','4001','D100','2024/03/07','ACC','103.5','001');");
  }
};

}  // namespace

TEST(PosSaleLedgerWidths, ALongTypeDescriptionPostsWithItsRemarksCut) {
  LongTextSale f;
  const auto id = f.AddTrigger(
      "POSASL", {{"DocNo", "4001"}, {"Account", "D100"}, {"CreateUser", "TILLUSER"}, {"CreateMacID", "TILLMAC"}});
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  // Each remark is the first 50 characters of what the posting built.
  const std::string desc = kTypeDesc;
  EXPECT_EQ(f.HqRows("SELECT GLAccNo, Remarks FROM GLGAccTxans ORDER BY RecID"),
            (Rows{{"1000", desc},
                  {"2200", desc},
                  {"4000", desc},
                  {"4100", (desc + " Document Discount").substr(0, 50)},
                  {"2210", (desc + " VAT on Document Discount").substr(0, 50)}}));
  // One balanced posting under one trace number, the one the debtor row carries.
  EXPECT_EQ(f.HqRows("SELECT COUNT(DISTINCT GLTrace), MIN(GLTrace), ROUND(SUM(Debit) - SUM(Credit), 6) "
                     "FROM GLGAccTxans"),
            (Rows{{"1", "42", "0"}}));
  EXPECT_EQ(f.HqScalar("SELECT GLTrace FROM DEBTxan WHERE DocNo = '4001'"), "42");
}
