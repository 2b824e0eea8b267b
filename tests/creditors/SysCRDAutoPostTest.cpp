// GRV auto-posting end to end: the voucher at the branch, one cycle through
// the upload, the authorisation and the posting to the creditor at HQ.
#include <gtest/gtest.h>

#include <functional>

#include "support/ServerFixture.h"

using qtest::ServerFixture;

namespace {

// Supplier SUP1 (terms: 30 days from the invoice, posted automatically) under
// the creditor branch 000; a voucher of 1000 + 150 VAT with a freight charge
// of 100 not costed into stock; the ledger links of invoices and credit notes.
struct AutoPostFixture : ServerFixture {
  explicit AutoPostFixture(const std::string& txTp = "STKGRV") : txTp(txTp) {
    ctx.ParamTables.par_CO[89] = "Y";
    ctx.ParamTables.par_CO[20] = "Y";
    ctx.ParamTables.par_CO[1] = "15";
    Hq("UPDATE SysBrShare SET SHCRD = '000';"
       "INSERT INTO CRDMaster (CO, Branch, Account, Name, TermFrom, TermFromValue, GRVAutoGLog) VALUES "
       "('01','000','SUP1','Supplier One','I',30,'Y');"
       "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','000','CRD','TXNO',500),"
       "('01','','GLG','GLGTRC',9000);"
       "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',2000000,'Creditors control'),"
       "('01',7000000,'Purchases'),('01',9600000,'VAT input'),('01',7100000,'Freight');"
       "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
       "('01','CRDINV',2000000,'C','I'),('01','CRDINV',7000000,'D','E'),('01','CRDINV',9600000,'D','T'),"
       "('01','CRDDBN',2000000,'D','I'),('01','CRDDBN',7000000,'C','E'),('01','CRDDBN',9600000,'C','T');"
       "INSERT INTO SYSCodeMaster (CO, CodeType, Code, Description, GLAccNo) VALUES "
       "('01','STKGRC','FRT','Freight',7100000);"
       "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, Units, CostDecimal) VALUES "
       "('01','001','ITEM1','',1,2)");
    const std::string key = "'01','001','SUP1','" + txTp + "',55";
    Branch("INSERT INTO STKGRVHead (CO, Branch, Account, TxTp, GRVNo, GRVDate, DocNo, DocDate, PostDate, "
           "DocTotalIncl, DocTotalExcl, DocTax, WH) VALUES (" + key +
           ",'2024/03/07','INV77','2024/01/15','2024/03/07',1150,1000,150,'W1');"
           "INSERT INTO STKGRVDetl (CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, StockType, Units, RecvQty, "
           "RecvPrice, RecvTotal) VALUES (" + key + ",1,'ITEM1','S',1,10,90,900);"
           "INSERT INTO STKGRVDAvgCosts (CO, Branch, Account, TxTp, GRVNo, StockCode) VALUES (" + key + ",'ITEM1');"
           "INSERT INTO STKGRVHSupp (CO, Branch, Account, TxTp, GRVNo, Supplier, DocNo, DocTotalIncl, DocTotalExcl, "
           "DocTax, Transporter) VALUES (" + key + ",'SUP1','INV77',1150,1000,150,'N');"
           "INSERT INTO STKGRVHChg (CO, Branch, Account, TxTp, GRVNo, ChgCode, ChgDesc, ChgTotal, ChgIncl, ChgVAT, "
           "Costed) VALUES (" + key + ",'FRT','Freight in',100,115,15,'N');"
           "INSERT INTO STKGLog (CO, Branch, Account, TxTp, GRVNo, GRVType) VALUES (" + key + "," +
           (txTp == "STKGRV" ? "'G'" : "'R'") + ")");
  }
  int64_t Send() { return AddTrigger(txTp, {{"Account", "SUP1"}, {"DocNo", "55"}}); }
  std::string Ledger() const {
    return HqScalar("SELECT group_concat(GLAccNo || ':' || DrCr || ':' || Amount, ' ') FROM "
                    "(SELECT * FROM GLGAccTxans ORDER BY GLAccNo)");
  }
  std::string txTp;
};

}  // namespace

TEST(GrvAutoPost, PostsTheInvoiceWithItsLedgerAndStamps) {
  AutoPostFixture f;
  const auto id = f.Send();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Branch || '|' || Account || '|' || SubAccount || '|' || SourceBranch || "
                       "'|' || TxTp || '|' || TxNo || '|' || DocNo || '|' || GRVNo || '|' || DrCr || '|' || Amount || "
                       "'|' || VATAmount || '|' || Balance || '|' || PaidAmount || '|' || PaymentDue || '|' || "
                       "Reference || '|' || Details) FROM CRDTxans"),
            "000|SUP1|SUP1|001|CRDINV|501|55|55|C|1150.0|150.0|1150.0|0.0|2024/02/14|INV77|INVOICE (GRV)- SUP1");
  // Balanced, one trace for the invoice and its freight line.
  EXPECT_EQ(f.Ledger(), "2000000:C:1150.0 7000000:D:900.0 7100000:D:100.0 9600000:D:150.0");
  EXPECT_EQ(f.HqScalar("SELECT COUNT(DISTINCT GLTrace) FROM GLGAccTxans"), "1");
  EXPECT_EQ(f.HqScalar("SELECT GLTrace FROM CRDTxans"), f.HqScalar("SELECT MIN(GLTrace) FROM GLGAccTxans"));
  EXPECT_EQ(f.HqScalar("SELECT PostDate || '|' || PostUser FROM STKGLog"), "2024/03/07|HQSVR");
  EXPECT_EQ(f.HqCount("CRDBalances", "Account = 'SUP1' AND Branch = '000'"), 1);

  // Sent again (its write-back lost): the voucher is refused, nothing posted twice.
  f.Branch("UPDATE SvrTrig SET Status = '0' WHERE RecID = " + std::to_string(id));
  f.RunCycle();
  EXPECT_EQ(f.Message(id), "[SysUploadStkGRV - sud_Validation]- Document Already Uploaded");
  EXPECT_EQ(f.HqCount("CRDTxans"), 1);
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 4);
}

TEST(GrvAutoPost, Variants) {
  struct Case {
    const char* name;
    const char* txTp;
    std::function<void(AutoPostFixture&)> setup;
    const char* row;     // TxTp|DrCr|Amount|VATAmount|VATCode|PaymentDue of each creditor row
    const char* ledger;  // "" for none
  };
  const Case cases[] = {
      {"without ledger posting", "STKGRV", [](AutoPostFixture& f) { f.ctx.ParamTables.par_CO[20] = "N"; },
       "CRDINV|C|1150.0|150.0|S|2024/02/14", ""},
      {"a return: credit note due today", "STKRTD", [](AutoPostFixture& f) { f.Branch("DELETE FROM STKGRVHChg"); },
       "CRDDBN|D|1150.0|150.0|S|2024/03/07", "2000000:D:1150.0 7000000:C:1000.0 9600000:C:150.0"},
      {"simplifier 10 % with sign A", "STKGRV",
       [](AutoPostFixture& f) {
         f.Hq("UPDATE CRDMaster SET Simplifier = 'Y', SimplifierSign = 'A', SimplifierPerc = 10");
       },
       "CRDINV|C|1150.0|150.0|S|2024/02/14 CRDSMC|C|115.0|15.0|S|2024/02/14",
       "2000000:C:1150.0 7000000:D:900.0 7100000:D:100.0 9600000:D:150.0"},
      {"simplifier 0 %: no row", "STKGRV",
       [](AutoPostFixture& f) { f.Hq("UPDATE CRDMaster SET Simplifier = 'Y', SimplifierPerc = 0"); },
       "CRDINV|C|1150.0|150.0|S|2024/02/14", "2000000:C:1150.0 7000000:D:900.0 7100000:D:100.0 9600000:D:150.0"},
      {"consolidated creditor", "STKGRV", [](AutoPostFixture& f) { f.Hq("UPDATE CRDMaster SET Consolidate = 'Y'"); },
       "CRDINV|C|1150.0|0.0|Z|2024/02/14", "2000000:C:1150.0 7000000:D:1050.0 7100000:D:100.0"},
      {"free stock", "STKGRV",
       [](AutoPostFixture& f) {
         f.Branch("UPDATE STKGRVHead SET FreeStockGRV = 'Y'; UPDATE STKGRVHSupp SET DocTotalIncl = 0, "
                  "DocTotalExcl = 0, DocTax = 0");
       },
       "CRDINV|C|0.0|0.0|Z|2024/02/14", ""},
      {"a creditor with a main account", "STKGRV",
       [](AutoPostFixture& f) {
         f.Hq("UPDATE CRDMaster SET MainAccount = 'MAIN1'");
       },
       "CRDINV|C|1150.0|150.0|S|2024/02/14", "2000000:C:1150.0 7000000:D:900.0 7100000:D:100.0 9600000:D:150.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AutoPostFixture f(c.txTp);
    c.setup(f);
    const auto id = f.Send();
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9") << f.Message(id);
    EXPECT_EQ(f.HqScalar("SELECT group_concat(TxTp || '|' || DrCr || '|' || Amount || '|' || VATAmount || '|' || "
                         "VATCode || '|' || PaymentDue, ' ') FROM (SELECT * FROM CRDTxans ORDER BY RecID)"),
              c.row);
    EXPECT_EQ(f.Ledger(), c.ledger);
  }
}

TEST(GrvAutoPost, MainAccountAndTwoSuppliers) {
  AutoPostFixture f;
  f.Hq("UPDATE CRDMaster SET MainAccount = 'MAIN1'");
  f.Branch("INSERT INTO STKGRVHSupp (CO, Branch, Account, TxTp, GRVNo, Supplier, DocNo, DocTotalIncl, DocTotalExcl, "
           "DocTax, Transporter) VALUES ('01','001','SUP1','STKGRV',55,'TRN9','WB12',115,100,15,'Y')");
  f.ctx.ParamTables.par_CO[94] = "Y";
  f.ctx.ParamTables.par_CO[20] = "N";
  const auto id = f.Send();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  // The voucher's own supplier row posts under the main account; both rows share one number.
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Account || '|' || SubAccount || '|' || TxNo || '|' || PaidAmount, ' ') "
                       "FROM (SELECT * FROM CRDTxans ORDER BY RecID)"),
            "MAIN1|MAIN1|501|0.0 TRN9|TRN9|501|0.0");
  EXPECT_EQ(f.HqScalar("SELECT Account || '|' || DocNo || '|' || DocTotalIncl FROM STKGRVCPLog"), "TRN9|WB12|115.0");
}

TEST(GrvAutoPost, FailuresPostNothing) {
  struct Case {
    const char* name;
    const char* hqSql;
    const char* message;  // start of the return message
  };
  const Case cases[] = {
      {"posting date in a closed period", "UPDATE SysAP SET APOpen = 'N' WHERE AP = 99",
       "Failed To Post - Error Posting GL Txans: CreateCRDTxans : "},
      {"charge code without an account", "DELETE FROM SYSCodeMaster",
       "Failed To Post - Error Posting GL Txans: sap_PostGRVCharges : charge code FRT"},
      {"a zero supplier row on a voucher that is not free stock", "UPDATE SysAP SET APOpen = 'Y'",
       "Failed To Post - Error Generating SQL For CRDTXANS - CreateCRDTxans "},
      {"the transaction fails at its last statement", "DROP TABLE STKGRVCPLog",
       "Failed To Post - [SysCRDAutoPost - sap_UpdateCreditors] no such table: STKGRVCPLog"},
      {"creditor flag unreadable", "ALTER TABLE CRDMaster RENAME COLUMN GRVAutoGLog TO Other",
       "SQL Error Reading CRDMaster - "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AutoPostFixture f;
    f.Branch("UPDATE STKGRVHead SET PostDate = '2024/02/20'; UPDATE STKGRVHSupp SET Transporter = 'Y'");
    f.ctx.ParamTables.par_CO[94] = "Y";
    if (std::string(c.name).find("zero") != std::string::npos) {
      f.Branch("UPDATE STKGRVHSupp SET DocTotalIncl = 0, DocTotalExcl = 0, DocTax = 0; DELETE FROM STKGRVHChg;"
               "UPDATE STKGRVHead SET FreeStockGRV = 'N'");
      f.ctx.ParamTables.par_CO[20] = "N";
    }
    f.Hq(c.hqSql);
    const auto id = f.Send();
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id).rfind(c.message, 0), 0u) << f.Message(id);
    EXPECT_EQ(f.HqCount("CRDTxans"), 0);
    EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);
  }
}

TEST(GrvAutoPost, AlreadyPostedVoucherWritesNothing) {
  AutoPostFixture f;
  f.Hq("INSERT INTO CRDTxans (CO, Branch, Account, SourceBranch, TxTp, DocNo, GRVNo, TxNo) VALUES "
       "('01','000','MAIN1','001','CRDINV','55',55,400)");
  const auto id = f.Send();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "CRDTxans Record Already Found For Document No: 55");
  EXPECT_EQ(f.HqCount("CRDTxans"), 1);
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);
}
