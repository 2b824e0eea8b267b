// Statements exactly as SQL Server receives them, one per record class and
// statement form: column names bracketed or bare, values quoted, cut,
// formatted, fixed.
#include <gtest/gtest.h>

#include <string>

#include "records/RecordFixture.h"
#include "records/vtDOCBins.h"
#include "records/vtDOCDetLineDisp.h"
#include "records/vtDOCSerials.h"
#include "records/vtDOCSignatures.h"
#include "records/vtDOCSizes.h"
#include "records/vtDocDetails.h"
#include "records/vtDocHeader.h"
#include "records/vtDocPayments.h"
#include "records/vtPosLBTxan.h"
#include "records/vtSysAudit.h"
#include "support/TestDb.h"

using namespace qrec;

namespace {

class Golden : public rectest::FixedClock<> {
 protected:
  template <class R>
  static std::string Sql(R& rec) {
    const std::string result = rec.GenerateSQL();
    EXPECT_EQ(result, "0");
    return result == "0" ? rec.ReturnSQL() : result;
  }
};

TEST_F(Golden, DocumentHeader) {
  qtest::HqContext t;
  TDocHeader h(t.ctx.vData.Quenlor);
  h.Prepare();
  h.CO = "01";
  h.Branch = "002";
  h.TxTp = "POSCSH";
  h.TillNo = "01";
  h.DocNo = "123";
  h.Account = "CASH";
  h.TranDate = "2024/03/07";
  h.TranTime = "09:05:03";
  h.Name = "O'Neill";
  h.TotalIncl = 115.5;
  h.AP = 202403;
  h.DrCr = "D";
  h.DetailLines = 2;
  h.SourceBranch = "002";
  h.DocOrigin = "WEBSHOP-0001";
  h.CashUpNumber = 17;
  h.Deposit = 0.000001;
  h.Balance = -3;
  EXPECT_EQ(Sql(h),
            "INSERT INTO DOCHeader ( [CO], [Branch], [TxTp], [TillNo], [DocNo], [Account], "
            "[TranDate], [TranTime], [Name], [Address1], [Address2], [Address3], [Address4], "
            "[Contact], [Telephone], [Fax], [VATNumber], [SalesRep], [Reference], [BaseType], "
            "[BaseRef], [VATIndicator], [DocDiscount], [TotalVAT], [TotalExcl], [TotalIncl], "
            "[TotalTaxable], [TotalExempt], [TotalCostExcl], [TotalCostIncl], [Profit], [AP], [WH], "
            "[PaymentDate], [Details], [Notes], [DeliveryMethod], [DeliveryDate], [Dispatch], "
            "[Cash], [Cheques], [CreditCards], [Vouchers], [Transfers], [TenderAmount1], "
            "[TenderAmount2], [TenderAmount3], [TenderAmount4], [Tendered], [TenderChange], "
            "[RoundingDown], [RoundingUp], [DTODate], [DTOTime], [DTOUser], [DTOMacID], "
            "[CashUpnumber], [CashUpdate], [CashUptime], [UField1], [UField2], [UField3], [UField4], "
            "[UnAllocated], [ReturnInvoice], [Deposit], [Paid], [Balance], [RefInv], [OrderBy], "
            "[PurchaseOrder], [TermDays], [Status], [PrintCount], [SBO_TimeStamp], "
            "[DeliveryAddress1], [DeliveryAddress2], [DeliveryAddress3], [DeliveryAddress4], "
            "[EODDate], [Supervisor], [SAPDocNo], [ServerStatus], [ServerDate], [ServerTime], "
            "[DCurr], [D030], [D060], [D090], [D120], [D150], [D180], [DOver], [TotalLineDisc], "
            "[TotalRebAmnt], [Weight], [Cases], [Pallets], [Dimensions], [DrCr], [DetailLines], "
            "[TotalDiscount], [FinalTotal], [ManProfit], [ManDiscount], [ManVAT], [ManTotal], "
            "[Version], [ScanUser], [ScanDate], [ScanTime], [SourceBranch], [InUse], [CellPhone], "
            "[DocDiscVAT], [DropSafe], [DispatchBranch], [OnlineAccount], [Wallets], [LoyaltyPnts], "
            "[LicenseNo], [LicenseExpDate], [CashierID], [ExportDoc], [Transport], [CCYSale], "
            "[RegNo], [BrenuDiscExcl], [BrenuDiscIncl], [BrenuDiscVAT], [InUsePick], [DocOrigin], "
            "[DocOriginRef] ) VALUES ( '01','002','POSCSH','01','123','CASH','2024/03/07','09:05:03',"
            "'O''Neill','','','','','','','','','','','','','','0','0','0','115.5','0','0','0','0',"
            "'0','202403','','','','','','','','0','0','0','0','0','0','0','0','0','0','0','0','0',"
            "'','','','','17','','','','','','','','','1E-6','0','-3','','','','0','0','0','','','',"
            "'','','','','','','','','0','0','0','0','0','0','0','0','0','0','0','0','0','0','D','2',"
            "'0','0','0','0','0','0','0.0.0.0','','','','002','N','','0','0','','','0','0','','','',"
            "'','0','','','0','0','0','','WEBSHOP-00','')");
}

TEST_F(Golden, LaybyeLineInTheLaybyeFamily) {
  TDocDetails d;
  d.Prepare();
  d.DocTable = "PLB";
  d.CO = "01";
  d.Branch = "002";
  d.TxTp = "LBYNEW";
  d.TillNo = "01";
  d.DocNo = "77";
  d.Account = "LB001";
  d.LineNo = 1;
  d.StockCode = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  d.Quantity = -2;
  d.Price = 0.1 + 0.2;
  d.LineNotes = "note";
  d.Units = 6;
  EXPECT_EQ(Sql(d),
            "INSERT INTO POSLBDetail ( [CO], [Branch], [TxTp], [TillNo], [DocNo], [Account], "
            "[TranDate], [LineNo], [StockCode], [LinkCode], [Description1], [Description2], "
            "[Quantity], [Price], [PriceExcl], [PriceIncl], [DiscountType], [DiscountValue], "
            "[LineDiscount], [LineVAT], [LineTotal], [LineTotalExcl], [LineTotalIncl], [LinkQty], "
            "[VATCode], [VATRate], [VATIndicator], [CostExcl], [CostIncl], [TotalCostExcl], "
            "[TotalCostIncl], [Profit], [Wh], [SalesRep], [Dept], [SubDept], [Units], [Weight], "
            "[StockType], [AP], [Text1], [Text2], [PriceCode], [Promotion], [PromotionType], "
            "[PromotionCode], [AuthoriseCode], [PackSize], [SerialTrack], [SerialCount], [OldPrice], "
            "[SqmBox], [TileSize], [TileGrade], [NoOfBox], [Cases], [Palettes], [DispatchQty], "
            "[DispatchReturns], [DispatchBalance], [Status], [BaseType], [BaseRef], [BaseLine], "
            "[RebAmnt], [FreeLineInd], [CreditNoteReason], [BarCode], [EODDate], [Supervisor], "
            "[SapDocNo], [QtyInvoice], [QtyReturned], [QtyBalance], [BaseDocAmnt], [BaseDocBal], "
            "[BasePayamnt], [BasePayDisc], [Dimensions], [DrCr], [TotalDiscount], [FinalTotal], "
            "[ManProfit], [ManDiscount], [ManVAT], [ManTotal], [Onhand], [AvgWeekSale], "
            "[AvgCostExcl], [AvgCostIncl], [Supervisor2], [RebAvgAmnt], [Variant], [SourceBranch], "
            "[BasePrice], [BasePriceCode], [PriceChange], [SaleGroup], [ManQty], [ManPrice], "
            "[DispatchBranch], [DispatchBox], [SplitCode], [SplitQty], [SplitUnits], "
            "[SplitPriceExcl], [SplitPriceIncl], [LoyaltyPnts], [PickQty], [PickBox], [SizeItem], "
            "[SizeCode], [FabricItem], [DelMthd], [CCYCode], [CCYRateDate], [CCYRate], "
            "[CCYPriceExcl], [CCYPriceIncl], [CCYTotalExcl], [CCYTotalIncl], [CCYTax], [Text3], "
            "[Text4], [ImportTxTp], [ImportDocNo], [ImportRecID], [DispatchID], [BrenuDiscExcl], "
            "[BrenuDiscIncl], [LineNotes], [DispatchItem], [PORequest], [POReqNo], "
            "[POReqQty] ) VALUES ( '01','002','LBYNEW','01','77','LB001','','1',"
            "'ABCDEFGHIJKLMNOPQRSTUVWXY','','','','-2','0.3','0','0','','0','0','0','0','0','0','0',"
            "'','0','','0','0','0','0','0','','','','','6','0','','0','','','','','','','','','','0',"
            "'0','0','','','0','0','0','0','0','0','','','','0','0','','','','','','','0','0','0',"
            "'0','0','0','0','0','','0','0','0','0','0','0','0','0','0','0','','0','','','0','','',"
            "'','0','0','','0','0','0','0','0','0','0','0','0','','','','','','','0','0','0','0','0',"
            "'0','','','','','0','0','0','0','note','N','','0','0')");
}

TEST_F(Golden, HeldPayment) {
  TDocPayments p;
  p.Prepare();
  p.DocTable = "TMP";
  p.CO = "01";
  p.Branch = "002";
  p.TxTp = "POSCSH";
  p.TillNo = "01";
  p.DocNo = "123";
  p.PayCode = "CARD";
  p.LineNo = 1;
  p.Amount = 1234.5;
  p.CardNo = "4111";
  p.CardCVC = "999";
  p.CardBudget = 12;
  p.CCYRate = 1.5e20;
  p.CardName = "D'Arcy";
  EXPECT_EQ(Sql(p),
            "INSERT INTO TempPayments ( [CO], [Branch], [TxTp], [TillNo], [DocNo], [PayCode], "
            "[LineNo], [CheqNo], [CheqDate], [CheqAccNo], [CheqName], [CheqBank], [CardNo], "
            "[CardType], [CardExpDate], [CardCVC], [CardName], [CardBudget], [Phone], [IDNo], "
            "[Amount], [AuthCode], [BatchNo], [Supervisor], [Status], [VoucherType], [VoucherNo], "
            "[VoucherBranch], [VoucherExpDate], [VouchDate], [VouchName], [VouchAmount], "
            "[CashUpNumber], [CashUpDate], [CashUpTime], [TranDate], [Account], [SourceBranch], "
            "[CCTerminalID], [CCSessionID], [CCAcceptorID], [CCAuthID], [CCRRN], [CCTxanID], "
            "[CCMerchantID], [CCMerchantRef], [CCUUID], [CCPOSEntry], [CCPinStatement], "
            "[CCEMVAppLabel], [CCEMVAID], [CCEMVTVR], [CCEMVTSI], [CCEMVTC], [ReconNo], [CCYCode], "
            "[CCYRate], [CCYRateDate], [CCYAmount], [CCYChange], [Signature], [Response], "
            "[BPNumber] ) VALUES ( '01','002','POSCSH','01','123','CARD','1','','','','','','4111',"
            "'','','','D''Arcy','12','','','1234.5','','','','','','','','','','','0','','','',"
            "'2024/03/07','','','','','','','','0','','','','','','','','','','','','','1.5E20','',"
            "'0','0','','','')");
}

TEST_F(Golden, LineSizes) {
  TDOCSizes s;
  s.Prepare();
  s.CO = "01";
  s.Branch = "002";
  s.TxTp = "POSCSH";
  s.TillNo = "01";
  s.DocNo = "123";
  s.Account = "CASH";
  s.TranDate = "2024/03/07";
  s.LineNo = 1;
  s.StockCode = "SHIRT";
  s.SizeCode = "XL";
  s.Quantity = 2;
  s.CostExcl = 10.25;
  s.SellIncl = -0.25;
  s.Seq = 3;
  s.SourceBranch = "003";
  EXPECT_EQ(Sql(s),
            "INSERT INTO DOCSizes ( [CO], [Branch], [TxTp], [TillNo], [DocNo], [Account], "
            "[TranDate], [LineNo], [StockCode], [SizeCode], [Quantity], [CostExcl], [CostIncl], "
            "[SellExcl], [SellIncl], [Seq], [SourceBranch] ) VALUES ( '01','002','POSCSH','01','123','CASH',"
            "'2024/03/07','1','SHIRT','XL','2','10.25','0','0','-0.25','3','003')");
}

TEST_F(Golden, ParkedSaleSerial) {
  TDOCSerials s;
  s.Prepare();
  s.DocTable = "PRK";
  s.CO = "CO12345";
  s.Branch = "0020099";
  s.TxTp = "POSCSH";
  s.TillNo = "01";
  s.DocNo = "123";
  s.Account = "O'Hara";
  s.TranDate = "2024/03/07";
  s.LineNo = 2;
  s.StockCode = "ITEM1";
  s.SerialNo = "SN-1";
  s.NoOfBox = -3;
  s.SourceBranch = "003";  // HQ's DOC table alone holds it
  EXPECT_EQ(Sql(s),
            "INSERT INTO POSParkSerials ( [CO], [Branch], [TxTp], [TillNo], [DocNo], [Account], "
            "[TranDate], [LineNo], [StockCode], [LinkCode], [SerialNo], [LinkedSerialNo], "
            "[NoOfBox] ) VALUES ( 'CO123','00200','POSCSH','01','123','O''Hara','2024/03/07','2',"
            "'ITEM1','','SN-1','','-3')");
}

TEST_F(Golden, OrderBins) {
  TDOCBins b;
  b.Prepare();
  b.DocTable = "ORD";
  b.CO = "01";
  b.Branch = "002";
  b.TxTp = "ORDNEW";
  b.TillNo = "01";
  b.DocNo = "9";
  b.Account = "ACC1";
  b.TranDate = "2024/03/07";
  b.LineNo = 4;
  b.StockCode = "BOLT";
  b.LinkCode = "BOLT-10";
  b.BinLoc = "A-01";
  b.Quantity = 12.5;
  b.SourceBranch = "003";  // HQ's DOC table alone holds it
  EXPECT_EQ(Sql(b),
            "INSERT INTO ORDBins ( [CO], [Branch], [TxTp], [TillNo], [DocNo], [Account], [TranDate], "
            "[LineNo], [StockCode], [LinkCode], [BinLoc], [Quantity] ) VALUES ( '01','002','ORDNEW',"
            "'01','9','ACC1','2024/03/07','4','BOLT','BOLT-10','A-01','12.5')");
}

TEST_F(Golden, HeldLineDispatch) {
  TDOCDetLineDisp l;
  l.Prepare();
  l.DocTable = "TMP";
  l.CO = "01";
  l.Branch = "002";
  l.TxTp = "POSCSH";
  l.TillNo = "01";
  l.DocNo = "123";
  l.Account = "ACCOUNT-OF-TWENTY-CHARACTERS";
  l.StockCode = "TILE";
  l.DispatchID = 5;
  l.DelMthd = "COURIER";
  l.Quantity = 3;
  l.DelAddress1 = "1 Main Rd";
  l.WH = "W1";
  l.PaidTaken = "Y";
  l.SQMBox = 1.44;
  l.NoOfBox = "1234567";
  l.Notes = 2;
  l.QtyDecimal = 2;
  l.SourceBranch = "003";  // HQ's DOC table alone holds it
  EXPECT_EQ(Sql(l),
            "INSERT INTO TempDetLineDisp ( [CO], [Branch], [TxTp], [TillNo], [DocNo], [Account], "
            "[StockCode], [LinkCode], [DispatchID], [DelMthd], [DelMthdDesc], [Quantity], "
            "[DelAddress1], [DelAddress2], [DelAddress3], [DelAddress4], [WH], [POReqNo], "
            "[PaidTaken], [TileItem], [SQMBox], [NoOfBox], [Notes], [QtyDecimal] ) VALUES ( '01',"
            "'002','POSCSH','01','123','ACCOUNT-OF-TWENTY-CH','TILE','','5','COURI','','3',"
            "'1 Main Rd','','','','W1','0','Y','','1.44','12345','2','2')");
}

TEST_F(Golden, HeldSignature) {
  TDOCSignatures s;
  s.Prepare();
  s.DocTable = "TMP";
  s.CO = "01";
  s.Branch = "002";
  s.TxTp = "POSCSH";
  s.DocNo = "123";
  s.Account = "CASH";
  s.SourceBranch = "003";
  s.DTODate = "2024/03/07";
  s.DTOTime = "09:05:03";
  s.DTOUser = "CASHIER1";
  s.DTOMacID = "AA-BB";
  s.SignImage = "iVBORw0KGgo=";
  EXPECT_EQ(Sql(s),
            "INSERT INTO TempDOCSignatures ( [CO], [Branch], [TxTp], [DocNo], [Account], "
            "[SourceBranch], [DTODate], [DTOTime], [DTOUser], [DTOMacID], "
            "[SignImage] ) VALUES ( '01','002','POSCSH','123','CASH','003','2024/03/07','09:05:03',"
            "'CASHIER1','AA-BB','iVBORw0KGgo=')");
}

TEST_F(Golden, AuditWithFilledStamps) {
  TSysAudit a;
  a.Prepare();
  a.CO = "01";
  a.Branch = "002";
  a.MODCode = "GSM";
  a.FormCode = "GSM010";
  a.StockCode = "ITEM1";
  a.FieldName = "Ranged";
  a.OldText = "N";
  a.NewText = "Y";
  a.NewValue = 1;
  EXPECT_EQ(Sql(a),
            "INSERT INTO SYSAUDIT ( [CO], [Branch], [ModCode], [FormCode], [Account], [StockCode], "
            "[LinkCode], [Description1], [FieldName], [Fielddesc], [Oldtext], [Newtext], [OldValue], "
            "[NewValue], [DTODate], [DTOTime], [DTOUser], [DTOMacID] ) VALUES ( '01','002','GSM',"
            "'GSM010','','ITEM1','','','Ranged','','N','Y','0','1','2024/03/07','09:05:03',"
            "'raVADaDor','00-00-00-00')");
}

TEST_F(Golden, LaybyeLedgerWithBareNames) {
  qtest::HqContext t;
  TPosLBTxan l(t.ctx.vData.Quenlor);
  l.Prepare();
  l.CO = "01";
  l.Branch = "002";
  l.LBCustNo = "LB001";
  l.LBNo = "7";
  l.TxTp = "LBYPAY";
  l.TxanDate = "2024/03/07";
  l.Details = "Payment";
  l.Reference = "R'1";
  l.Amount = -250.75;
  l.DrCr = "C";
  l.AP = 202403;
  l.DTODate = "2024/03/07";
  l.DTOTime = "09:05:03";
  l.DTOUser = "HQSVR";
  l.DTOMacID = "1A2B3C4D";
  EXPECT_EQ(Sql(l),
            "INSERT INTO POSLBTXAN ( CO, BRANCH, LBCUSTNO, LBNO, TXTP, TXANDATE, DETAILS, REFERENCE, "
            "AMOUNT, DRCR, AP, DTODATE, DTOTIME, DTOUSER, DTOMACID ) VALUES ( '01','002','LB001','7',"
            "'LBYPAY','2024/03/07','Payment','R''1','-250.75','C','202403','2024/03/07','09:05:03',"
            "'HQSVR','1A2B3C4D')");
}

}  // namespace
