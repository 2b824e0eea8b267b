// GRV auto-posting end to end: the voucher at the branch, one cycle through
// the upload, the authorisation and the posting to the creditor at HQ.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/CrashAtCommit.h"
#include "support/SecondBranch.h"
#include "support/ServerFixture.h"

using qtest::ServerFixture;

namespace {

// Supplier SUP1 (terms: 30 days from the invoice, posted automatically) under
// the creditor branch 000; a voucher of 1000 + 150 VAT with a freight charge
// of 100 not costed into stock; the ledger links of invoices and credit notes.
void SeedAutoPost(ServerFixture& f, const std::string& txTp) {
  f.ctx.ParamTables.par_CO[89] = "Y";
  f.ctx.ParamTables.par_CO[20] = "Y";
  f.ctx.ParamTables.par_CO[1] = "15";
  f.Hq("UPDATE SysBrShare SET SHCRD = '000';"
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
  f.Branch("INSERT INTO STKGRVHead (CO, Branch, Account, TxTp, GRVNo, GRVDate, DocNo, DocDate, PostDate, "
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

struct AutoPostFixture : ServerFixture {
  explicit AutoPostFixture(const std::string& txTp = "STKGRV") : txTp(txTp) { SeedAutoPost(*this, txTp); }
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

// A goods-received log that HQ cannot read fails the posting and leaves the
// query for the operator in "AutoPostSQL.TXT", replacing an earlier one: in
// the program's folder, or in the working folder when the program's folder
// cannot be written.
TEST(GrvAutoPost, AnUnreadableGoodsReceivedLogLeavesItsQueryInAutoPostSqlTxt) {
  const std::string query =
      "SELECT * FROM STKGLog WITH (NOLOCK) WHERE [CO] = '01' AND [Branch] = '001' AND [Account] = 'SUP1' AND "
      "[GRVNo] = '55' AND [TxTp] = 'STKGRV'";
  for (const bool programFolderWritable : {true, false}) {
    SCOPED_TRACE(programFolderWritable ? "program folder" : "working folder");
    AutoPostFixture f;
    std::filesystem::create_directories(f.dir.File("work"));
    f.ctx.CurrentDir = f.dir.File("work") + "/";
    if (!programFolderWritable) f.ctx.ExeDir = f.dir.File("missing") + "/";
    const std::string file = (programFolderWritable ? f.ctx.ExeDir : f.ctx.CurrentDir) + "AutoPostSQL.TXT";
    { std::ofstream(file) << "an earlier query that was longer than this one\n"; }
    // The upload and the authorisation read the log first; it goes just before the posting.
    const qshell::ProcessorFn post = *f.procs.Find(qshell::Routine::sap_AutoPost);
    f.procs.Register("sap_AutoPost", [&f, post](qshell::SvrContext& ctx, const std::vector<std::string>& args) {
      f.Hq("ALTER TABLE STKGLog RENAME TO STKGLogGone");
      return post(ctx, args);
    });
    const auto id = f.Send();
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id).rfind("Failed To Post - [SysCRDAutoPost - sap_ReadSTKGLog] Error Reading STKGLog\r", 0), 0u)
        << f.Message(id);
    EXPECT_EQ(qtest::ReadFile(file), query);
    EXPECT_EQ(f.HqCount("CRDTxans"), 0);
    if (programFolderWritable) {
      EXPECT_FALSE(std::filesystem::exists(f.ctx.CurrentDir + "AutoPostSQL.TXT"));
    }
  }
}

// The posting committed on a run that stopped before its recalculation: the
// balances of the account it stands under follow it all the same.
TEST(GrvAutoPost, AlreadyPostedVoucherWritesNothing) {
  AutoPostFixture f;
  f.Hq("INSERT INTO CRDTxans (CO, Branch, Account, SourceBranch, TxTp, DocNo, GRVNo, TxNo, AP, Amount, DrCr, "
       "Balance) VALUES ('01','000','MAIN1','001','CRDINV','55',55,400,100,1150,'C',1150)");
  const auto id = f.Send();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "CRDTxans Record Already Found For Document No: 55");
  EXPECT_EQ(f.HqCount("CRDTxans"), 1);
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Account || '|' || Branch || '|' || AP || '|' || DCurr || '|' || BCurr) "
                       "FROM CRDBalances"),
            "MAIN1|000|100|1150.0|1150.0");
}

// The branch posts its own creditor ledger and numbers vouchers and claims in
// series of its own: its claim 55 of SUP1 meets voucher 55, whose invoice the
// branch holds under the same number. The claim's copy brings the claim's
// transaction to HQ, not the branch's invoice: HQ still posts the voucher.
TEST(GrvAutoPost, TheBranchsInvoiceOfTheVoucherComesNotWithAClaimOfItsNumber) {
  AutoPostFixture f;
  f.Branch("INSERT INTO CRDClaimHdr (CO, Branch, Account, SourceBranch, ClaimNo, ClaimCode, TotalExcl, TotalIncl, "
           "VATAmount, PostDate) VALUES ('01','000','SUP1','001',55,'DMG',20,23,3,'2024/03/01');"
           "INSERT INTO CRDTxans (CO, Branch, Account, SourceBranch, TxNo, TranDate, TxTp, DocNo, AP, GRVNo, Amount, "
           "DrCr, Balance) VALUES ('01','000','SUP1','001',31,'2024/03/01','CRDCLM','55',100,0,23,'D',23),"
           "('01','000','SUP1','001',32,'2024/03/07','CRDINV','55',100,55,1150,'C',1150)");
  const auto claim = f.AddTrigger("CRDCLI", {{"Account", "SUP1"}, {"DocNo", "55"}, {"Text1", "0"}});
  f.RunCycle();
  ASSERT_EQ(f.Status(claim), "9") << f.Message(claim);
  EXPECT_EQ(f.HqScalar("SELECT group_concat(TxTp || ':' || TxNo) FROM CRDTxans"), "CRDCLM:31");

  const auto id = f.Send();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqScalar("SELECT group_concat(TxTp || ':' || TxNo || ':' || Amount, ',') FROM "
                       "(SELECT * FROM CRDTxans ORDER BY RecID)"),
            "CRDCLM:31:23.0,CRDINV:501:1150.0");
  EXPECT_EQ(f.Ledger(), "2000000:C:1150.0 7000000:D:900.0 7100000:D:100.0 9600000:D:150.0");
  qtest::ExpectRedeliveryChangesNothing(f, claim, {"CRDBalances.RecID"});
  EXPECT_EQ(f.Message(claim), "Claim Details Already Exists For Claim No: SUP1 - 55");
}

namespace {

// The voucher of AutoPostFixture (one line of 10 at 1000 excl, tax code "S"
// at 15 %) with what settles part of its invoice at once: an agreement whose
// invoice-time lines are a 2 % settlement rebate and a 1 % rebate (after a
// 1 % monthly line, not settled at invoice time but lowering the base), and a
// tonnage line; a non-costed header discount of 50 + 7.50 VAT; the branch's
// tonnage rebate of 10 + 1.50 VAT; one damages claim of 40 + 6 VAT. Each code
// has its own account for the contra line. Seeded on the voucher of SeedAutoPost.
void SeedSettlement(ServerFixture& f, const std::string& txTp) {
  f.Hq("INSERT INTO SysTax (TaxCode, TaxRate) VALUES ('S',15);"
       "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',7200000,'Discount received'),"
       "('01',7300000,'Claims'),('01',7310000,'Damages'),('01',7400000,'Rebates'),('01',7410000,'Tonnage');"
       "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
       "('01','CRDCLM',2000000,'D','I'),('01','CRDCLM',9600000,'C','T'),"
       "('01','CRDREB',2000000,'D','I'),('01','CRDREB',9600000,'C','T'),"
       "('01','CRDCLR',2000000,'C','I'),('01','CRDCLR',9600000,'D','T'),"
       "('01','CRDRRV',2000000,'C','I'),('01','CRDRRV',9600000,'D','T');"
       "INSERT INTO SYSCodeMaster (CO, CodeType, Code, Description, GLAccNo) VALUES "
       "('01','STKGRD','EPD','Early payment',7200000);"
       "INSERT INTO CRDRebateCode (CO, RebateCode, Description, GLAcNo) VALUES ('01','SET','Settlement','7400000'),"
       "('01','MTH','Monthly','7400000'),('01','INV','Invoice rebate','7400000'),('01','TON','Tonnage','7410000');"
       "INSERT INTO CRDRebateMst (CO, Account, RebateNo, Status) VALUES ('01','SUP1',7,'A');"
       "INSERT INTO CRDRebateDet (CO, Account, RebateNo, SeqNo, RebateCode, Description, RebateType, RebatePerc, "
       "ValueType, Settlement, ClaimMethod, ClaimFreq) VALUES "
       "('01','SUP1',7,1,'SET','Settlement','R',2,'','Y','I','I'),"
       "('01','SUP1',7,2,'MTH','Monthly','R',1,'','N','I','M'),"
       "('01','SUP1',7,3,'INV','Invoice rebate','R',1,'','N','I','I'),"
       "('01','SUP1',7,4,'TON','Tonnage','T',0.5,'I','N','I','I');"
       "INSERT INTO CRDClaimRsn (CO, ClaimCode, Description, OtherIncome, GLAcNo) VALUES "
       "('01','DMG','Damaged goods','N','7310000');"
       "INSERT INTO CRDClaimHdr (CO, Branch, Account, SourceBranch, ClaimNo, GRVNo, ClaimCode, GLAcNo, TotalExcl, "
       "TotalIncl, VATAmount) VALUES ('01','000','SUP1','001',3001,55,'DMG','7300000',40,46,6)");
  f.Branch("UPDATE STKGRVHead SET TonnageRebExcl = 10, TonnageRebIncl = 11.5;"
           "UPDATE STKGRVDetl SET RecvTaxCode = 'S', RecvPrice = 100, RecvTotal = 1000;"
           "INSERT INTO STKGRVHDisc (CO, Branch, Account, TxTp, GRVNo, SeqNo, Code, Description, DiscValue, "
           "Discount, DiscountIncl, Costed) VALUES ('01','001','SUP1','" + txTp +
           "',55,1,'EPD','Early payment',5,50,57.5,'N')");
}

struct SettlementFixture : AutoPostFixture {
  explicit SettlementFixture(const std::string& txTp = "STKGRV") : AutoPostFixture(txTp) {
    SeedSettlement(*this, txTp);
  }
  // TxTp|TxNo|DocNo|DrCr|Amount|VATAmount|Account|SubAccount|Details|RebateNo|RebatePerc|ClaimCode of every row
  // settled against the invoice, in the order written.
  std::string Settled() const {
    return HqScalar("SELECT group_concat(TxTp || '|' || TxNo || '|' || DocNo || '|' || DrCr || '|' || Amount || '|' || "
                    "VATAmount || '|' || Account || '|' || SubAccount || '|' || Details || '|' || RebateNo || '|' || "
                    "RebatePerc || '|' || ClaimCode, ' / ') FROM (SELECT * FROM CRDTxans WHERE TxTp NOT IN "
                    "('CRDINV','CRDDBN') ORDER BY RecID)");
  }
  // TxTp:account:side:amount of each settled row's contra line.
  std::string Contras() const {
    return HqScalar("SELECT group_concat(TxTp || ':' || GLAccNo || ':' || DrCr || ':' || Amount, ' ') FROM "
                    "(SELECT c.TxTp, g.GLAccNo, g.DrCr, g.Amount FROM CRDTxans c JOIN GLGAccTxans g ON "
                    "g.GLTrace = c.GLTrace WHERE c.TxTp NOT IN ('CRDINV','CRDDBN') AND g.GLAccNo NOT IN "
                    "(2000000, 9600000) ORDER BY c.RecID)");
  }
  std::string InvoicePaid() const {
    return HqScalar("SELECT PaidAmount || '|' || Balance FROM CRDTxans WHERE TxTp IN ('CRDINV','CRDDBN')");
  }
  std::string ClaimStatus() const { return HqScalar("SELECT Status FROM CRDClaimHdr WHERE ClaimNo = 3001"); }
};

// One statement that holds ";" (a trigger body), past the batch splitter.
void ExecWhole(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

}  // namespace

TEST(GrvSettlement, ClaimsRebatesDiscountAndTonnagePostWithTheInvoice) {
  SettlementFixture f;
  const auto id = f.Send();
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  // Paid at once: rebates 23.00 + 10.71, discount 57.50, claim 46.00, tonnage 11.50.
  EXPECT_EQ(f.InvoicePaid(), "148.71|1001.29");
  EXPECT_EQ(f.HqScalar("SELECT TxNo || '|' || Amount || '|' || VATAmount FROM CRDTxans WHERE TxTp = 'CRDINV'"),
            "501|1207.5|157.5");
  // Rebate 2 % of 1000; the 1 % line's base is 1000 less the settlement twice
  // and the monthly rebate of 9.40: 930.60, so 9.31 + 1.40 VAT. The monthly
  // line itself is not settled at invoice time.
  EXPECT_EQ(f.Settled(),
            "CRDCLM|502|3001|D|46.0|6.0|SUP1|SUP1|Damaged goods|0|0.0|DMG / "
            "CRDREB|503|55|D|23.0|3.0|SUP1|SUP1|Settlement (2.00%)|7|2.0| / "
            "CRDREB|504|55|D|10.71|1.4|SUP1|SUP1|Invoice rebate (1.00%)|7|1.0| / "
            "CRDREB|505|55|D|57.5|7.5|SUP1|SUP1|Early payment (5.00%)|0|5.0| / "
            "CRDREB|506|55|D|11.5|1.5|SUP1|SUP1|Tonnage (0.5 %)|7|0.5|");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(DISTINCT Balance || '|' || PaidAmount || '|' || Reference || '|' || "
                       "BaseDocNo || '|' || GRVNo || '|' || (GLTrace > 0)) FROM CRDTxans WHERE TxTp = 'CRDCLM'"),
            "0.0|46.0|INV77|INV77|55|1");
  EXPECT_EQ(f.ClaimStatus(), "C");
  // Each has its allocation to the invoice and its ledger posting, the
  // amount excluding VAT credited to the code's own account.
  EXPECT_EQ(f.HqScalar("SELECT group_concat(TxTp || '|' || Txno || '|' || DocNo || '|' || SourceTxTp || '|' || "
                       "SourceTxNo || '|' || SourceDocNo || '|' || Amount || '|' || DrCr || '|' || SuppDocNo, ' / ') "
                       "FROM (SELECT * FROM CrdTxanDetails ORDER BY RecID)"),
            "CRDCLM|502|3001|CRDINV|501|55|46.0|D|INV77 / CRDREB|503|55|CRDINV|501|55|23.0|D|INV77 / "
            "CRDREB|504|55|CRDINV|501|55|10.71|D|INV77 / CRDREB|505|55|CRDINV|501|55|57.5|D|INV77 / "
            "CRDREB|506|55|CRDINV|501|55|11.5|D|INV77");
  EXPECT_EQ(f.Contras(),
            "CRDCLM:7300000:C:40.0 CRDREB:7400000:C:20.0 CRDREB:7400000:C:9.31 CRDREB:7200000:C:50.0 "
            "CRDREB:7410000:C:10.0");
  EXPECT_EQ(f.UnbalancedTraces(), 0);
  EXPECT_EQ(f.HqScalar("SELECT COUNT(DISTINCT GLTrace) FROM GLGAccTxans"), "6");
  // The balances are recalculated with every row in place: nothing left owing but the balance.
  EXPECT_EQ(f.HqCount("CRDBalances", "Account = 'SUP1' AND Branch = '000'"), 1);

  // Sent again after its write-back was lost: nothing doubles or changes, the
  // GRV log's posting stamps included (the balances are rewritten in place).
  qtest::ExpectRedeliveryChangesNothing(f, id, {"CRDBalances.RecID"});
}

TEST(GrvSettlement, Cases) {
  struct Case {
    const char* name;
    const char* txTp;
    std::function<void(SettlementFixture&)> setup;
    const char* settled;  // TxTp|DocNo|DrCr|Amount|SubAccount of each settled row
    const char* paid;     // the invoice's PaidAmount|Balance
    std::function<void(SettlementFixture&)> check;
  };
  const Case cases[] = {
      {"a return: the credit note's claims and rebates on the other side", "STKRTD",
       [](SettlementFixture& f) { f.Branch("DELETE FROM STKGRVHChg"); },
       "CRDCLR|55|C|46.0|SUP1 CRDRRV|55|C|23.0|SUP1 CRDRRV|55|C|10.71|SUP1 CRDRRV|55|C|57.5|SUP1 "
       "CRDRRV|55|C|11.5|SUP1",
       "148.71|1001.29",
       [](SettlementFixture& f) {
         EXPECT_EQ(f.ClaimStatus(), "C");
         EXPECT_EQ(f.Contras(),
                   "CRDCLR:7300000:D:40.0 CRDRRV:7400000:D:20.0 CRDRRV:7400000:D:9.31 CRDRRV:7200000:D:50.0 "
                   "CRDRRV:7410000:D:10.0");
         EXPECT_EQ(f.HqScalar("SELECT group_concat(DISTINCT g.Details) FROM GLGAccTxans g JOIN CRDTxans c ON "
                              "g.GLTrace = c.GLTrace WHERE c.TxTp IN ('CRDCLR','CRDRRV')"),
                   "Supplier Return");
         EXPECT_EQ(f.HqScalar("SELECT group_concat(DISTINCT SourceTxTp || '|' || DrCr) FROM CrdTxanDetails"),
                   "CRDDBN|C");
       }},
      {"a buying-group line: its sub-account, and its balances recalculated", "STKGRV",
       [](SettlementFixture& f) { f.Hq("UPDATE CRDRebateDet SET BuyGroupAcc = 'BG1' WHERE SeqNo = 1"); },
       "CRDCLM|3001|D|46.0|SUP1 CRDREB|55|D|23.0|BG1 CRDREB|55|D|10.71|SUP1 CRDREB|55|D|57.5|SUP1 "
       "CRDREB|55|D|11.5|SUP1",
       "148.71|1001.29",
       [](SettlementFixture& f) {
         EXPECT_EQ(f.HqScalar("SELECT Account FROM CRDTxans WHERE SubAccount = 'BG1'"), "SUP1");
         EXPECT_NE(std::find_if(f.ui.log.begin(), f.ui.log.end(),
                                [](const std::string& line) {
                                  return line.find("[sap_AutoPost] Recalculating Creditor Balances...BG1") !=
                                         std::string::npos;
                                }),
                   f.ui.log.end());
       }},
      {"a tonnage line on a buying group, for a creditor with a main account", "STKGRV",
       [](SettlementFixture& f) {
         f.Hq("UPDATE CRDMaster SET MainAccount = 'MAIN1'; UPDATE CRDRebateDet SET BuyGroupAcc = 'BG2' "
              "WHERE SeqNo = 4");
       },
       "CRDCLM|3001|D|46.0|SUP1 CRDREB|55|D|23.0|SUP1 CRDREB|55|D|10.71|SUP1 CRDREB|55|D|57.5|SUP1 "
       "CRDREB|55|D|11.5|BG2",
       "0.0|1150.0",  // the invoice lies under the main account: nothing counts as paid on it
       [](SettlementFixture& f) {
         EXPECT_EQ(f.HqScalar("SELECT group_concat(DISTINCT Account) FROM CRDTxans"), "MAIN1");
       }},
      {"two supplier rows: gathered for each, settled once against the voucher's own", "STKGRV",
       [](SettlementFixture& f) {
         f.Branch("INSERT INTO STKGRVHSupp (CO, Branch, Account, TxTp, GRVNo, Supplier, DocNo, DocTotalIncl, "
                  "DocTotalExcl, DocTax) VALUES ('01','001','SUP1','STKGRV',55,'TRN9','WB12',115,100,15)");
       },
       "CRDCLM|3001|D|46.0|SUP1 CRDREB|55|D|23.0|SUP1 CRDREB|55|D|10.71|SUP1 CRDREB|55|D|57.5|SUP1 "
       "CRDREB|55|D|11.5|SUP1",
       "148.71|1001.29",
       [](SettlementFixture& f) {
         EXPECT_EQ(f.HqScalar("SELECT group_concat(Account || '|' || PaidAmount, ' ') FROM (SELECT * FROM CRDTxans "
                              "WHERE TxTp = 'CRDINV' ORDER BY RecID)"),
                   "SUP1|148.71 TRN9|0.0");
         EXPECT_EQ(f.HqCount("CrdTxanDetails", "SourceTxNo = 501"), 5);
       }},
      {"no invoice-time agreement lines: no rebate, discount or tonnage row", "STKGRV",
       [](SettlementFixture& f) { f.Hq("UPDATE CRDRebateDet SET ClaimFreq = 'M'"); },
       "CRDCLM|3001|D|46.0|SUP1",
       "115.0|1035.0",  // the discount and the tonnage rebate still count as paid
       [](SettlementFixture& f) {
         EXPECT_EQ(f.HqCount("CrdTxanDetails"), 1);
         EXPECT_EQ(f.Message(1), "NO Active Rebate Detaill Found- [sap_GetGRVRebates]");
       }},
      {"no agreement", "STKGRV", [](SettlementFixture& f) { f.Hq("DELETE FROM CRDRebateMst"); },
       "CRDCLM|3001|D|46.0|SUP1", "115.0|1035.0",
       [](SettlementFixture& f) {
         EXPECT_EQ(f.Message(1), "NO Active Rebate Agreement Found- [sap_GetGRVRebates]");
       }},
      {"a rebate line that yields nothing is not posted", "STKGRV",
       [](SettlementFixture& f) { f.Hq("UPDATE CRDRebateDet SET RebatePerc = 0 WHERE SeqNo = 3"); },
       // The invoice rebate's base no longer matters; the others stand.
       "CRDCLM|3001|D|46.0|SUP1 CRDREB|55|D|23.0|SUP1 CRDREB|55|D|57.5|SUP1 CRDREB|55|D|11.5|SUP1",
       "138.0|1012.0", nullptr},
      {"a claim without its own account: the reason's", "STKGRV",
       [](SettlementFixture& f) { f.Hq("UPDATE CRDClaimHdr SET GLAcNo = ''"); },
       "CRDCLM|3001|D|46.0|SUP1 CRDREB|55|D|23.0|SUP1 CRDREB|55|D|10.71|SUP1 CRDREB|55|D|57.5|SUP1 "
       "CRDREB|55|D|11.5|SUP1",
       "148.71|1001.29",
       [](SettlementFixture& f) {
         EXPECT_EQ(f.HqScalar("SELECT g.GLAccNo || ':' || g.DrCr || ':' || g.Amount FROM GLGAccTxans g JOIN "
                              "CRDTxans c ON g.GLTrace = c.GLTrace WHERE c.TxTp = 'CRDCLM' AND g.GLAccNo NOT IN "
                              "(2000000, 9600000)"),
                   "7310000:C:40.0");
       }},
      {"a claim of 0.00 is skipped and not paid", "STKGRV",
       [](SettlementFixture& f) { f.Hq("UPDATE CRDClaimHdr SET TotalExcl = 0.004, TotalIncl = 0.004, VATAmount = 0"); },
       "CRDREB|55|D|23.0|SUP1 CRDREB|55|D|10.71|SUP1 CRDREB|55|D|57.5|SUP1 CRDREB|55|D|11.5|SUP1",
       "102.71|1047.29", [](SettlementFixture& f) { EXPECT_EQ(f.ClaimStatus(), ""); }},
      {"a negative claim is posted but not paid", "STKGRV",
       [](SettlementFixture& f) {
         f.ctx.ParamTables.par_CO[20] = "N";
         f.Hq("UPDATE CRDClaimHdr SET TotalExcl = -40, TotalIncl = -46, VATAmount = -6");
       },
       "CRDCLM|3001|D|-46.0|SUP1 CRDREB|55|D|23.0|SUP1 CRDREB|55|D|10.71|SUP1 CRDREB|55|D|57.5|SUP1 "
       "CRDREB|55|D|11.5|SUP1",
       "102.71|1047.29", [](SettlementFixture& f) { EXPECT_EQ(f.ClaimStatus(), "C"); }},
      {"free stock: nothing settled", "STKGRV",
       [](SettlementFixture& f) {
         f.Branch("UPDATE STKGRVHead SET FreeStockGRV = 'Y'; UPDATE STKGRVHSupp SET DocTotalIncl = 0, "
                  "DocTotalExcl = 0, DocTax = 0");
       },
       // The header's tonnage rebate still counts as paid, as for a creditor without agreement lines.
       "", "11.5|-11.5", [](SettlementFixture& f) { EXPECT_EQ(f.ClaimStatus(), ""); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettlementFixture f(c.txTp);
    c.setup(f);
    const auto id = f.Send();
    ASSERT_EQ(id, 1);
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9") << f.Message(id);
    EXPECT_EQ(f.HqScalar("SELECT group_concat(TxTp || '|' || DocNo || '|' || DrCr || '|' || Amount || '|' || "
                         "SubAccount, ' ') FROM (SELECT * FROM CRDTxans WHERE TxTp NOT IN ('CRDINV','CRDDBN') "
                         "ORDER BY RecID)"),
              c.settled);
    EXPECT_EQ(f.InvoicePaid(), c.paid);
    if (c.check) c.check(f);
  }
}

// Voucher numbers are each branch's own: branch 002's voucher 55 for the same
// creditor comes after branch 001's has settled the claim raised against it.
// A claim already settled is not settled a second time. The claim is raised by
// branch 001, which 002's voucher never settles, or by the head office, which
// either voucher may settle first.
namespace {

// Branch 002's own voucher 55 of 200 + 30 VAT for the same creditor, served
// by b: it finds the open claims of SUP1 raised against a voucher 55 by
// branch 002 itself, by no branch or by a branch that is not a trading one.
void SecondBranchVoucher(AutoPostFixture& f, qtest::SecondBranch& b) {
  f.Hq("UPDATE SysBrShare SET SHCRD = '000';"
       "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, Units, CostDecimal) VALUES ('01','002','ITEM1','',1,2)");
  const std::string key = "'01','002','SUP1','STKGRV',55";
  b.Exec("INSERT INTO STKGRVHead (CO, Branch, Account, TxTp, GRVNo, GRVDate, DocNo, DocDate, PostDate, DocTotalIncl, "
         "DocTotalExcl, DocTax, WH) VALUES (" + key + ",'2024/03/07','INV88','2024/01/15','2024/03/07',230,200,30,'W1');"
         "INSERT INTO STKGRVDetl (CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, StockType, Units, RecvQty, "
         "RecvPrice, RecvTotal, RecvTaxCode) VALUES (" + key + ",1,'ITEM1','S',1,2,100,200,'S');"
         "INSERT INTO STKGRVDAvgCosts (CO, Branch, Account, TxTp, GRVNo, StockCode) VALUES (" + key + ",'ITEM1');"
         "INSERT INTO STKGRVHSupp (CO, Branch, Account, TxTp, GRVNo, Supplier, DocNo, DocTotalIncl, DocTotalExcl, "
         "DocTax, Transporter) VALUES (" + key + ",'SUP1','INV88',230,200,30,'N');"
         "INSERT INTO STKGLog (CO, Branch, Account, TxTp, GRVNo, GRVType) VALUES (" + key + ",'G')");
}

}  // namespace

TEST(GrvSettlement, AClaimSettledOnceIsNotSettledAgainByAnotherBranchsVoucher) {
  for (const std::string source : {"001", "000"}) {
    SCOPED_TRACE("claim raised by " + source);
    SettlementFixture f;
    f.Hq("UPDATE CRDClaimHdr SET SourceBranch = '" + source + "'");
    qtest::SecondBranch b(f, "002");
    SecondBranchVoucher(f, b);
    const auto first = f.Send();
    f.RunCycle();
    ASSERT_EQ(f.Status(first), "9") << f.Message(first);
    ASSERT_EQ(f.ClaimStatus(), "C");
    const auto second = b.AddTrigger("STKGRV", {{"Account", "SUP1"}, {"DocNo", "55"}});
    b.RunCycle();
    ASSERT_EQ(b.Status(second), "9") << b.Message(second);
    EXPECT_EQ(f.HqScalar("SELECT group_concat(SourceBranch || '|' || TxTp || '|' || Amount, ' ') FROM CRDTxans "
                         "WHERE TxTp IN ('CRDINV','CRDCLM') ORDER BY RecID"),
              "001|CRDINV|1207.5 001|CRDCLM|46.0 002|CRDINV|230.0");
    EXPECT_EQ(f.HqCount("CrdTxanDetails", "TxTp = 'CRDCLM'"), 1);
    // Branch 002's invoice is paid by its own rebates only: 2 % of 200, and the
    // invoice-time 1 % of what is left after the settlement and monthly lines.
    EXPECT_EQ(f.HqScalar("SELECT PaidAmount FROM CRDTxans WHERE TxTp = 'CRDINV' AND SourceBranch = '002'"), "6.74");
  }
}

namespace {

// Whether another connection would have to wait for HQ's write lock.
bool HqWriteLocked(const std::string& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return rc == SQLITE_BUSY;
}

}  // namespace

// Branch 002's server settles claim 3001 with its own voucher 55 just as
// branch 001's posting of voucher 55 has read the claim as open and is about
// to write: its statements come in between when they can, else it waits for
// 001's commit and posts its voucher after. The claim is settled once.
TEST(GrvSettlement, TwoServersSettleAClaimOnce) {
  for (const std::string source : {"001", "000"}) {
    SCOPED_TRACE("claim raised by " + source);
    SettlementFixture f;
    f.Hq("UPDATE CRDClaimHdr SET SourceBranch = '" + source + "'");
    qtest::SecondBranch b(f, "002");
    SecondBranchVoucher(f, b);
    bool reached = false;
    f.ctx.BeforeHqBatch = [&](const std::string& batch) {
      if (reached || batch.find("UPDATE CRDClaimHdr") == std::string::npos) return;
      reached = true;
      if (HqWriteLocked(f.hqPath)) return;
      qtest::Exec(f.hqPath, "UPDATE CRDClaimHdr SET Status = 'C' WHERE ClaimNo = 3001;"
                            "INSERT INTO CRDTxans (CO, Branch, Account, SourceBranch, TxTp, DocNo, Amount, DrCr) "
                            "VALUES ('01','000','SUP1','002','CRDCLM','3001',46,'D')");
    };
    const auto first = f.Send();
    f.RunCycle();
    f.ctx.BeforeHqBatch = nullptr;
    ASSERT_TRUE(reached);
    ASSERT_EQ(f.Status(first), "9") << f.Message(first);
    const auto second = b.AddTrigger("STKGRV", {{"Account", "SUP1"}, {"DocNo", "55"}});
    b.RunCycle();
    ASSERT_EQ(b.Status(second), "9") << b.Message(second);
    EXPECT_EQ(f.HqScalar("SELECT group_concat(SourceBranch || '|' || Amount, ' ') FROM CRDTxans "
                         "WHERE TxTp = 'CRDCLM' AND DocNo = '3001'"),
              "001|46.0");
    EXPECT_EQ(f.ClaimStatus(), "C");
    EXPECT_EQ(f.HqScalar("SELECT group_concat(SourceBranch || '|' || PaidAmount, ' ') FROM CRDTxans "
                         "WHERE TxTp = 'CRDINV' ORDER BY SourceBranch"),
              "001|148.71 002|6.74");
    qtest::ExpectRedeliveryChangesNothing(f, first, {"CRDBalances.RecID"});
    qtest::ExpectRedeliveryChangesNothingAt(f, second, {"CRDBalances.RecID"}, b.path, [&b] { b.RunCycle(); });
  }
}

// HQ's voucher posting settled claim 3001; the branch then sends its own copy
// of the claim, still open there and with a later note, as the claim upload
// and as the posted claim, in either order. The claim takes the branch's copy
// but stays settled, its posting is not doubled, and branch 002's voucher 55
// does not settle it a second time.
TEST(GrvSettlement, TheBranchsCopyOfASettledClaimLeavesItSettled) {
  const std::vector<std::vector<std::string>> orders = {{"CRDCLM", "CRDCLI"}, {"CRDCLI", "CRDCLM"}};
  for (const auto& order : orders) {
    SCOPED_TRACE(order[0] + " then " + order[1]);
    SettlementFixture f;
    qtest::SecondBranch b(f, "002");
    SecondBranchVoucher(f, b);
    const auto voucher = f.Send();
    f.RunCycle();
    ASSERT_EQ(f.Status(voucher), "9") << f.Message(voucher);
    ASSERT_EQ(f.ClaimStatus(), "C");
    const auto claimPosting = [&f] {
      return f.HqScalar("SELECT group_concat(c.SourceBranch || '|' || c.Amount || '|' || (SELECT COUNT(*) FROM "
                        "GLGAccTxans g WHERE g.GLTrace = c.GLTrace), ' ') FROM CRDTxans c WHERE c.TxTp = 'CRDCLM' "
                        "AND c.DocNo = '3001'");
    };
    ASSERT_EQ(claimPosting(), "001|46.0|3");
    // The branch's copy, and a stock movement of the claim HQ lacks, so the
    // posted-claim copy writes.
    f.Branch("INSERT INTO CRDClaimHdr (CO, Branch, Account, SourceBranch, ClaimNo, GRVNo, ClaimCode, GLAcNo, "
             "TotalExcl, TotalIncl, VATAmount, Status, Notes) VALUES ('01','000','SUP1','001',3001,55,'DMG',"
             "'7300000',40,46,6,'','Branch note, later');"
             "INSERT INTO CRDClaimDetl (CO, Branch, Account, ClaimNo, StockCode, Quantity, TotalIncl) VALUES "
             "('01','000','SUP1',3001,'ITEM1',1,46);"
             "INSERT INTO STKTxan (CO, Branch, StockCode, TxTp, TranDate, DocNo, Qty) VALUES "
             "('01','001','ITEM1','STKCPV','2024/03/07','3001',-1)");
    int64_t last = 0;
    for (const auto& txTp : order) {
      last = f.AddTrigger(txTp, {{"Account", "SUP1"}, {"DocNo", "3001"}, {"Text1", "0"}});
      f.RunCycle();
      EXPECT_EQ(f.Status(last), "9") << f.Message(last);
      EXPECT_EQ(f.HqScalar("SELECT group_concat(Status || '|' || Notes || '|' || TotalIncl) FROM CRDClaimHdr"),
                "C|Branch note, later|46.0");
      EXPECT_EQ(f.HqCount("CRDClaimDetl"), 1);
    }
    EXPECT_EQ(f.HqCount("STKTxan", "TxTp = 'STKCPV' AND DocNo = '3001'"), 1);
    qtest::ExpectRedeliveryChangesNothing(f, last, {"CRDClaimDetl.RecID", "CRDBalances.RecID"});

    const auto second = b.AddTrigger("STKGRV", {{"Account", "SUP1"}, {"DocNo", "55"}});
    b.RunCycle();
    ASSERT_EQ(b.Status(second), "9") << b.Message(second);
    EXPECT_EQ(claimPosting(), "001|46.0|3");
    EXPECT_EQ(f.ClaimStatus(), "C");
  }
}

namespace {

// Branches 001 and 002 share creditor SUP1 and each receive their own voucher
// 55 from it (1150.00 and 230.00, no rebates). Each has raised a damages claim
// against its own voucher 55 and numbered it itself: 001 claim 3001 of 46.12,
// 002 claim otherClaimNo of 23.35.
struct BranchClaimsFixture : AutoPostFixture {
  explicit BranchClaimsFixture(const std::string& otherClaimNo = "3002") : b(*this, "002") {
    SecondBranchVoucher(*this, b);
    Hq("INSERT INTO SysTax (TaxCode, TaxRate) VALUES ('S',15);"
       "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',7300000,'Claims');"
       "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
       "('01','CRDCLM',2000000,'D','I'),('01','CRDCLM',9600000,'C','T');"
       "INSERT INTO CRDClaimRsn (CO, ClaimCode, Description, OtherIncome, GLAcNo) VALUES "
       "('01','DMG','Damaged goods','N','7300000');");
    AddClaim("001", "3001", "40.10", "6.02", "46.12");
    AddClaim("002", otherClaimNo, "20.30", "3.05", "23.35");
  }
  void AddClaim(const std::string& source, const std::string& claimNo, const std::string& excl,
                const std::string& vat, const std::string& incl) {
    Hq("INSERT INTO CRDClaimHdr (CO, Branch, Account, SourceBranch, ClaimNo, GRVNo, ClaimCode, TotalExcl, VATAmount, "
       "TotalIncl) VALUES ('01','000','SUP1','" + source + "'," + claimNo + ",55,'DMG'," + excl + "," + vat + "," +
       incl + ")");
  }
  int64_t SendFrom002() { return b.AddTrigger("STKGRV", {{"Account", "SUP1"}, {"DocNo", "55"}}); }
  // SourceBranch|PaidAmount|Balance of each branch's invoice.
  std::string Invoices() const {
    return HqScalar("SELECT group_concat(SourceBranch || '|' || PaidAmount || '|' || Balance, ' ') FROM (SELECT * "
                    "FROM CRDTxans WHERE TxTp = 'CRDINV' ORDER BY SourceBranch)");
  }
  // SourceBranch|DocNo|Amount of each claim posting, with its allocation:
  // its amount and whether it names the invoice of its own branch.
  std::string ClaimPostings() const {
    return HqScalar("SELECT group_concat(c.SourceBranch || '|' || c.DocNo || '|' || c.Amount || '|' || d.Amount || "
                    "'|' || (d.SourceTxNo = i.TxNo AND d.SourceBranch = i.SourceBranch), ' ') FROM (SELECT * FROM "
                    "CRDTxans WHERE TxTp = 'CRDCLM' ORDER BY SourceBranch, DocNo) c LEFT JOIN CrdTxanDetails d ON "
                    "d.TxTp = 'CRDCLM' AND d.TxNo = c.TxNo LEFT JOIN CRDTxans i ON i.TxTp = 'CRDINV' AND "
                    "i.SourceBranch = c.SourceBranch");
  }
  // SourceBranch:ClaimNo:Status of every claim.
  std::string Claims() const {
    return HqScalar("SELECT group_concat(SourceBranch || ':' || ClaimNo || ':' || Status, ' ') FROM (SELECT * FROM "
                    "CRDClaimHdr ORDER BY SourceBranch, ClaimNo)");
  }
  qtest::SecondBranch b;
};

}  // namespace

// Each branch's voucher 55 settles the claims its own branch raised against
// it, whichever voucher comes first and whether or not the two branches'
// claims share a number: the claim of the other branch stays open for that
// branch's voucher.
TEST(GrvSettlement, EachBranchsVoucherSettlesItsOwnBranchsClaims) {
  for (const bool secondFirst : {true, false}) {
    for (const std::string otherClaimNo : {"3002", "3001"}) {
      SCOPED_TRACE(std::string(secondFirst ? "002's voucher first" : "001's voucher first") +
                   ", 002's claim numbered " + otherClaimNo);
      BranchClaimsFixture f(otherClaimNo);
      int64_t own = 0, other = 0;
      if (secondFirst) {
        other = f.SendFrom002();
        f.b.RunCycle();
        ASSERT_EQ(f.b.Status(other), "9") << f.b.Message(other);
        EXPECT_EQ(f.Claims(), "001:3001: 002:" + otherClaimNo + ":C");
      }
      own = f.Send();
      f.RunCycle();
      ASSERT_EQ(f.Status(own), "9") << f.Message(own);
      if (!secondFirst) {
        EXPECT_EQ(f.Claims(), "001:3001:C 002:" + otherClaimNo + ":");
        other = f.SendFrom002();
        f.b.RunCycle();
        ASSERT_EQ(f.b.Status(other), "9") << f.b.Message(other);
      }
      EXPECT_EQ(f.Invoices(), "001|46.12|1103.88 002|23.35|206.65");
      EXPECT_EQ(f.ClaimPostings(), "001|3001|46.12|46.12|1 002|" + otherClaimNo + "|23.35|23.35|1");
      EXPECT_EQ(f.Claims(), "001:3001:C 002:" + otherClaimNo + ":C");
      EXPECT_EQ(f.UnbalancedTraces(), 0);

      qtest::ExpectRedeliveryChangesNothing(f, own, {"CRDBalances.RecID"});
      qtest::ExpectRedeliveryChangesNothingAt(f, other, {"CRDBalances.RecID"}, f.b.path, [&f] { f.b.RunCycle(); });
    }
  }
}

// Branch 001's voucher 55 beside branch 002's open claim 3002, with one more
// claim against a voucher 55 of SUP1 raised by the branch given: one of no
// branch (written before claims carried their branch), of the head office or
// of a branch that does not trade (a central creditors office) is settled by
// the voucher that comes first, as before; one of another trading branch is
// that branch's.
TEST(GrvSettlement, AClaimOfNoTradingBranchIsSettledByTheFirstVoucher) {
  struct Case {
    const char* source;
    const char* invoice;   // the invoice's PaidAmount|Balance
    const char* postings;  // the claims settled
    const char* claims;
  };
  const Case cases[] = {
      {"", "58.46|1091.54", "001|3001|46.12|46.12|1 001|3005|12.34|12.34|1", ":3005:C 001:3001:C 002:3002:"},
      {"000", "58.46|1091.54", "001|3001|46.12|46.12|1 001|3005|12.34|12.34|1", "000:3005:C 001:3001:C 002:3002:"},
      {"009", "58.46|1091.54", "001|3001|46.12|46.12|1 001|3005|12.34|12.34|1", "001:3001:C 002:3002: 009:3005:C"},
      {"003", "46.12|1103.88", "001|3001|46.12|46.12|1", "001:3001:C 002:3002: 003:3005:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("claim 3005 raised by '") + c.source + "'");
    BranchClaimsFixture f;
    f.Hq("INSERT INTO SysBranch (CO, Branch, BRName, TradingBranch, BranchCategory) VALUES "
         "('01','009','Creditors Office','N','B')");
    f.AddClaim(c.source, "3005", "10.73", "1.61", "12.34");
    const auto id = f.Send();
    f.RunCycle();
    ASSERT_EQ(f.Status(id), "9") << f.Message(id);
    EXPECT_EQ(f.Invoices(), std::string("001|") + c.invoice);
    EXPECT_EQ(f.ClaimPostings(), c.postings);
    EXPECT_EQ(f.Claims(), c.claims);
    EXPECT_EQ(f.UnbalancedTraces(), 0);
    qtest::ExpectRedeliveryChangesNothing(f, id, {"CRDBalances.RecID"});
  }
}

// Whatever fails, the voucher is not posted: no invoice, claim, rebate,
// allocation or ledger row, and the claim stays open.
TEST(GrvSettlement, FailuresPostNothing) {
  struct Case {
    const char* name;
    std::function<void(SettlementFixture&)> setup;
    const char* message;  // start of the return message
  };
  const Case cases[] = {
      {"refused claim ledger posting", [](SettlementFixture& f) {
         f.Hq("DELETE FROM GLGTxTpLinks WHERE TxTp = 'CRDCLM'");
       },
       "Failed To Post - Error Posting GL Txans - CreateClaimTxans"},
      {"refused rebate ledger posting: the contra account is missing", [](SettlementFixture& f) {
         f.Hq("DELETE FROM GLGAccMaster WHERE GLAccNo = 7410000");
       },
       "Failed To Post - Error Posting GL Txans - CreateClaimTxans"},
      {"no creditor transaction number for the claim", [](SettlementFixture& f) {
         // The invoice takes 501; the series refuses the claim its number.
         ExecWhole(f.hqPath, "CREATE TRIGGER NoMoreNumbers BEFORE UPDATE ON SysNumbers WHEN NEW.ModCode = 'CRD' "
                             "AND NEW.Number > 501 BEGIN SELECT RAISE(ABORT, 'series exhausted'); END");
       },
       "Failed To Post - Error Generating Crd.Txan Number"},
      {"a claim account that is not a number", [](SettlementFixture& f) {
         f.Hq("UPDATE CRDClaimHdr SET GLAcNo = '73A'");
       },
       "Failed To Post - Claim 3001 has a general-ledger account that is not a number: '73A'"},
      {"a claim reason account that is not a number", [](SettlementFixture& f) {
         f.Hq("UPDATE CRDClaimHdr SET GLAcNo = ''; UPDATE CRDClaimRsn SET GLAcNo = 'Damages'");
       },
       "Failed To Post - Claim reason DMG of claim 3001 has a general-ledger account that is not a number: 'Damages'"},
      {"the claims cannot be read", [](SettlementFixture& f) { f.Hq("DROP TABLE CRDClaimRsn"); },
       "Failed To Post - [SysCRDAutoPost - sap_GetGRVClaims] Error Reading CRDClaimHdr\r"},
      {"the agreement lines cannot be read", [](SettlementFixture& f) {
         f.Hq("ALTER TABLE CRDRebateDet RENAME COLUMN ClaimFreq TO Other");
       },
       "Failed To Post - [SysCRDAutoPost - sap_GetGRVRebates] Error Reading CRDRebateDet\r"},
      {"the agreement cannot be read", [](SettlementFixture& f) {
         f.Hq("ALTER TABLE CRDRebateMst RENAME COLUMN Status TO Other");
       },
       "Failed To Post - [SysCRDAutoPost - sap_GetGRVRebates] Error Reading CRDRebateMst\r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SettlementFixture f;
    c.setup(f);
    const auto id = f.Send();
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id).rfind(c.message, 0), 0u) << f.Message(id);
    EXPECT_EQ(f.HqCount("CRDTxans"), 0);
    EXPECT_EQ(f.HqCount("CrdTxanDetails"), 0);
    EXPECT_EQ(f.HqCount("GLGAccTxans"), 0);
    EXPECT_EQ(f.ClaimStatus(), "");
    EXPECT_EQ(f.HqScalar("SELECT PostDate FROM STKGLog"), "");
  }
}

// The server killed after any commit of the voucher's upload, authorisation
// and posting: the next delivery leaves HQ as one clean run does. The
// creditor transaction numbers come from a counter that a killed run may
// have used up; a re-delivery posts under the next ones.
TEST(GrvAutoPost, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  struct Case {
    const char* name;
    const char* txTp;
    bool order;
  };
  for (const Case c : {Case{"a voucher against an order, its claim and rebates settled", "STKGRV", true},
                       Case{"a return to supplier", "STKRTD", false}}) {
    SCOPED_TRACE(c.name);
    qtest::ExpectCompleteAfterACrashAtEveryCommit(
        [&](ServerFixture& f) {
          SeedAutoPost(f, c.txTp);
          SeedSettlement(f, c.txTp);
          if (c.order) {
            f.Hq("INSERT INTO PUROrdHdr (CO, Branch, Account, OrderNo, Status) VALUES ('01','001','SUP1',900,'O');"
                 "INSERT INTO PUROrdDet (CO, Branch, Account, OrderNo, StockCode, LinkCode, Quantity, BalQty) "
                 "VALUES ('01','001','SUP1',900,'ITEM1','',12,12)");
            f.Branch("UPDATE STKGRVHead SET OrderNo = 900");
          } else {
            f.Branch("DELETE FROM STKGRVHChg");
          }
          return qtest::CrashRun::OwnBranch(f, f.AddTrigger(c.txTp, {{"Account", "SUP1"}, {"DocNo", "55"}}));
        },
        {"CRDTXANS.TxNo", "CrdTxanDetails.Txno", "CrdTxanDetails.SourceTxNo"});
  }
}
