#pragma once
// One laybye of branch 001 as the branch's till keeps it, for the laybye
// processors' end-to-end tests: customer LB100, laybye 5001 of two lines (a
// third added later), its deposit in the branch ledger, and the ledger chart
// a payment posts to.
#include <string>

#include "platform/Formats.h"
#include "support/ServerFixture.h"

namespace laybyetest {

using qplat::Q;

// The laybye's rows and HQ's chart, seeded on a fixture: a test's own, or the
// fresh one of each run of a crash test.
struct LaybyeSeeds {
  qtest::ServerFixture& fx;

  explicit LaybyeSeeds(qtest::ServerFixture& f) : fx(f) {
    fx.Hq("INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1100,'Laybye Debtors Control'),"
          "('01',8400,'Cash on Hand');"
          "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES ('01','DEBPMT',1100,'C','I'),"
          "('01','DEBPMR',1100,'D','I'),('01','DEBPMR',8400,'C','E');"
          "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',70);");
    fx.ctx.ParamTables.par_GLG[6] = "8400";
  }

  void Customer(const std::string& name = "O'Brien") {
    fx.Branch("INSERT INTO POSLBCust (CO, Branch, LBCustNo, Name, Address1, CellPhone, IDNo, DTODate, DTOTime, "
              "DTOUser, DTOMacID) VALUES ('01','001','LB100'," +
              Q(name) + ",'1 Long St','0821234567','8001015009087','2024/03/01','08:15:00','TILL1','TILLMAC')");
  }

  // The header as the branch keeps it; balance changes as the laybye goes on.
  void Header(double paid = 400, double balance = 600, const std::string& lbCustNo = "LB100", double levy = 0) {
    fx.Branch("INSERT INTO POSLBHead (CO, Branch, LBCustNo, LBNo, LBDate, LBExpDate, OpenBalance, Paid, Balance, "
              "Status, Levy, TillNo, DocNo, AP, Deposit, DetailLines, Notes, DTODate, DTOTime, DTOUser, DTOMacID) "
              "VALUES ('01','001'," +
              Q(lbCustNo) + ",'5001','2024/03/01','2024/05/31',1000," + Q(qplat::FloatToStr(paid)) + "," +
              Q(qplat::FloatToStr(balance)) +
              ",'O'," + Q(qplat::FloatToStr(levy)) + ",'T1','5001',100,400,2,'Hold at counter','2024/03/01','08:20:00','TILL1','TILLMAC')");
  }

  void Line(int lineNo, const std::string& stockCode, double qty, double totalIncl, const std::string& email = "") {
    fx.Branch("INSERT INTO POSLBDetail (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, LineNo, StockCode, "
              "Description1, Quantity, LineTotalIncl, Units, WH, StockType, SourceBranch, Text3, POReqQty, EMail) "
              "VALUES "
              "('01','001','POSLBS','T1','5001','LB100','2024/03/01'," +
              std::to_string(lineNo) + "," + Q(stockCode) + ",'Item " + stockCode + "'," + Q(qplat::FloatToStr(qty)) +
              "," + Q(qplat::FloatToStr(totalIncl)) + ",1,'01','S','001','t3',2.5," + Q(email) + ")");
  }

  void LedgerRow(const std::string& txTp, const std::string& date, const std::string& details, double amount,
                 const std::string& drCr) {
    fx.Branch("INSERT INTO POSLBTxan (CO, Branch, LBCustNo, LBNo, TxTp, TxanDate, Details, Amount, DrCr, AP, DTODate, "
              "DTOTime, DTOUser, DTOMacID) VALUES ('01','001','LB100','5001'," +
              Q(txTp) + "," + Q(date) + "," + Q(details) + "," + Q(qplat::FloatToStr(amount)) + "," + Q(drCr) +
              ",100,'2024/03/01','08:20:00','TILL1','TILLMAC')");
  }

  // The laybye as opened: two lines and the deposit.
  void Sale() {
    Header();
    Line(1, "A1", 1, 700);
    Line(2, "B2", 2, 300);
    LedgerRow("POSLBS", "2024/03/01", "LAYBYE DEPOSIT", 400, "C");
  }

  // A payment document on the laybye customer's debtor account, with one tender.
  void PaymentDocument(const std::string& docNo, double amount, const std::string& tranDate = "2024/03/06",
                       int ap = 100) {
    const std::string a = Q(qplat::FloatToStr(amount));
    fx.Branch("INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, Name, Reference, Details, "
              "TotalIncl, TotalExcl, Deposit, Balance, AP, SourceBranch, BaseRef, DTODate, DTOTime, DTOUser, DTOMacID, "
              "CCYSale, RegNo) VALUES ('01','001','POSLPM','T1'," +
              Q(docNo) + ",'DLB1'," + Q(tranDate) + ",'  O''Brien  ','5001','Laybye payment'," + a + "," + a + "," + a +
              ",'476.54'," + std::to_string(ap) +
              ",'001','5001','2024/03/06','10:00:00','TILL1','TILLMAC','N','REG-1');"
              "INSERT INTO DOCPayments (CO, Branch, TxTp, TillNo, DocNo, PayCode, LineNo, CardNo, CardCVC, Amount, "
              "TranDate, Account, SourceBranch) VALUES ('01','001','POSLPM','T1'," +
              Q(docNo) + ",'CRD',1,'4111','123'," + a + "," + Q(tranDate) + ",'DLB1','001')");
  }

  // A laybye line that holds stock: LinkQty of the item in warehouse wh.
  void StockLine(int lineNo, const std::string& stockCode, double linkQty, const std::string& wh = "01",
                 const std::string& stockType = "S") {
    fx.Branch("INSERT INTO POSLBDetail (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, LineNo, StockCode, "
              "Quantity, LinkQty, LineTotalIncl, Units, WH, StockType, SourceBranch) VALUES "
              "('01','001','POSLBS','T1','5001','LB100','2024/03/01'," +
              std::to_string(lineNo) + "," + Q(stockCode) + ",1," + Q(qplat::FloatToStr(linkQty)) + ",100,1," + Q(wh) +
              "," + Q(stockType) + ",'001')");
  }

  // HQ's items (under stock-sharing branch 001): a plain item, one whose
  // quantities carry a decimal, a kit of two components, a kit without any,
  // and a non-stock item.
  void Items() {
    fx.Hq("INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, StockType, QtyDecimal, Units, DefaultWH) VALUES "
          "('01','001','A1','','S',0,1,'01'),('01','001','D1','','S',1,1,''),('01','001','KIT','','K',0,1,'01'),"
          "('01','001','C1','','S',0,6,'01'),('01','001','C2','','m',0,1,'01'),('01','001','KIT0','','K',0,1,'01'),"
          "('01','001','SVC','','x',0,1,'01');"
          "INSERT INTO STKKitMaster (CO, Branch, StockCode, KitStockCode, KitLinkCode, KitQty, KitUnits) VALUES "
          "('01','001','KIT','C1','',1.5,9),('01','001','KIT','C2','',1,1)");
  }

  // The laybye debtor account (company parameter 42) at HQ.
  void LaybyeAccount() {
    fx.Hq("INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES ('01','001','LAYBYE','Laybyes','D')");
    fx.ctx.ParamTables.par_CO[42] = "LAYBYE";
  }

  // HQ's copy of the laybye header, as the sale left it.
  void HqHeader(const std::string& status = "O", double paid = 400, double balance = 600, double levy = 10) {
    fx.Hq("INSERT INTO POSLBHead (CO, Branch, LBCustNo, LBNo, OpenBalance, Paid, Balance, Status, Levy, DTODate, "
          "DTOTime, DTOUser, DTOMacID) VALUES ('01','001','LB100','5001',1000," +
          Q(qplat::FloatToStr(paid)) + "," + Q(qplat::FloatToStr(balance)) + "," + Q(status) + "," +
          Q(qplat::FloatToStr(levy)) + ",'2024/03/01','08:20:00','TILL1','TILLMAC')");
  }

  // A refund-type document (POSLBR, POSLER, POSLPR) on the laybye, filed under
  // the debtor-sharing branch.
  void RefundDocument(const std::string& txTp, const std::string& docNo, double amount) {
    const std::string a = Q(qplat::FloatToStr(amount));
    fx.Branch("INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, Name, Reference, Details, "
              "TotalIncl, TotalExcl, Balance, AP, SourceBranch, BaseRef, Supervisor, ScanUser, Status, DTODate, "
              "DTOTime, DTOUser, DTOMacID) VALUES ('01','001'," +
              Q(txTp) + ",'T1'," + Q(docNo) + ",'DLB1','2024/03/06','O''Brien','5001','Laybye refund'," + a + "," + a +
              ",0,100,'001','5001','SUP1','SCAN1','P','2024/03/06','11:00:00','TILL1','TILLMAC')");
  }

  // Every HQ table a laybye processor may write, row counts joined.
  std::string HqRows() const {
    std::string out;
    for (const char* t : {"POSLBCust", "POSLBHead", "POSLBDetail", "POSLBTXAN", "DOCHeader", "DOCPayments",
                          "DEBTxan", "GLGAccTxans", "STKBalance"})
      out += std::string(out.empty() ? "" : " ") + t + ":" + std::to_string(fx.HqCount(t));
    return out;
  }
};

struct LaybyeFixture : qtest::ServerFixture, LaybyeSeeds {
  LaybyeFixture() : LaybyeSeeds(static_cast<qtest::ServerFixture&>(*this)) {}
  using qtest::ServerFixture::HqRows;
  using LaybyeSeeds::HqRows;
};

}  // namespace laybyetest
