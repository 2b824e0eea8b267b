// Document upload before debtor payments end to end: the receipt document
// reaches HQ, then the debtor processor (a stand-in here) runs.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "db/SqliteDriver.h"
#include "platform/Formats.h"
#include "support/CrashAtCommit.h"
#include "support/ServerFixture.h"

using qtest::ServerFixture;
using qtest::TryExec;

namespace {

// Receipt R1 of debtor ACC1 captured at branch 001 (debtor-sharing branch 001),
// with two lines, one payment and one row of every sub-row kind; plus a size
// row of another sharing branch that must not travel.
void SeedReceipt(ServerFixture& f, double amount = 250, const std::string& docNo = "R1") {
  std::string sql =
      "INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, SourceBranch, Name, TotalIncl, "
      "DetailLines, Status) VALUES ('01','001','DEBPMT','T1','R1','ACC1','2024/03/06','001','O''Brien & Co',250,7,'P');"
      "INSERT INTO DOCDetails (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, SourceBranch, LineNo, StockCode, "
      "LineTotal) VALUES ('01','001','DEBPMT','T1','R1','ACC1','2024/03/06','001',2,'INV9',100),"
      "('01','001','DEBPMT','T1','R1','ACC1','2024/03/06','001',1,'INV8',150);"
      "INSERT INTO DOCPayments (CO, Branch, TxTp, TillNo, DocNo, PayCode, LineNo, Amount, TranDate, Account, "
      "SourceBranch) VALUES ('01','001','DEBPMT','T1','R1','CSH',1," + qplat::FloatToStr(amount) +
      ",'1999/01/01','acc1 ','001 ');"
      "INSERT INTO DOCSizes (CO, Branch, TxTp, DocNo, Account, LineNo, StockCode, Seq, SizeCode, Quantity) VALUES "
      "('01','001','DEBPMT','R1','ACC1',1,'INV8',3,'XL',1.5),('01','009','DEBPMT','R1','ACC1',1,'INV8',1,'S',1);"
      "INSERT INTO DOCSerials (CO, Branch, TxTp, DocNo, LineNo, StockCode, SerialNo, NoOfBox) VALUES "
      "('01','001','DEBPMT','R1',1,'INV8','SN1',2);"
      "INSERT INTO DOCBins (CO, Branch, TxTp, DocNo, LineNo, BinLoc, Quantity) VALUES "
      "('01','001','DEBPMT','R1',1,'A-01',0.25);"
      "INSERT INTO DOCDetLineDisp (CO, Branch, TxTp, DocNo, StockCode, DispatchID, NoOfBox, Notes, SQMBox) VALUES "
      "('01','001','DEBPMT','R1','INV8',4,'3 boxes',12,1.44);"
      "INSERT INTO DOCSignatures (CO, Branch, TxTp, DocNo, Account, SourceBranch, SignImage) VALUES "
      "('01','001','DEBPMT','R1','ACC1','001','iVBORw0KGgo=')";
  for (size_t at = sql.find("'R1'"); at != std::string::npos; at = sql.find("'R1'", at + 1))
    sql.replace(at, 4, qplat::Q(docNo));
  f.Branch(sql);
}

std::map<std::string, std::string> Receipt() { return {{"DocNo", "R1"}, {"Account", "ACC1"}}; }

// What HQ holds of R1, table by table.
std::string HqDocument(const ServerFixture& f) {
  std::string out;
  for (const char* t : {"DOCHeader", "DOCDetails", "DOCPayments", "DOCSizes", "DOCSerials", "DOCBins",
                        "DOCDetLineDisp", "DOCSignatures"})
    out += std::string(out.empty() ? "" : " ") + t + ":" + std::to_string(f.HqCount(t));
  return out;
}

const char* kWholeDocument =
    "DOCHeader:1 DOCDetails:2 DOCPayments:1 DOCSizes:1 DOCSerials:1 DOCBins:1 DOCDetLineDisp:1 DOCSignatures:1";
const char* kNothing =
    "DOCHeader:0 DOCDetails:0 DOCPayments:0 DOCSizes:0 DOCSerials:0 DOCBins:0 DOCDetLineDisp:0 DOCSignatures:0";

// The debtor processor of the receipt, which runs only after the upload.
struct PaymentStandIn {
  explicit PaymentStandIn(ServerFixture& f) {
    f.procs.Register("spm_Process", [this, &f](qshell::SvrContext& ctx) {
      ++calls;
      statusSeen = ctx.CurTrig.Status;
      documentSeen = HqDocument(f);
      ctx.CurTrig.Status = "9";
      ctx.CurTrig.ReturnMsg = "Payment posted";
      return true;
    });
  }
  int calls = 0;
  std::string statusSeen, documentSeen;
};

}  // namespace

TEST(DocumentUpload, TheReceiptReachesHqBeforeTheDebtorProcessorRuns) {
  ServerFixture f;
  PaymentStandIn payment(f);
  SeedReceipt(f);
  const auto id = f.AddTrigger("DEBPMT", Receipt());
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Payment posted");
  ASSERT_EQ(payment.calls, 1);
  EXPECT_EQ(payment.statusSeen, "9");
  EXPECT_EQ(payment.documentSeen, kWholeDocument);
  EXPECT_EQ(HqDocument(f), kWholeDocument);

  EXPECT_EQ(f.HqScalar("SELECT Name || '|' || quote(TotalIncl) || '|' || DetailLines || '|' || Status FROM DOCHeader"),
            "O'Brien & Co|250.0|7|P");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(LineNo || ':' || StockCode) FROM DOCDetails"), "1:INV8,2:INV9");
  // The payment takes the header's date and account and the served branch.
  EXPECT_EQ(f.HqScalar("SELECT DocNo || '|' || TranDate || '|' || Account || '|' || SourceBranch || '|' || "
                       "quote(Amount) FROM DOCPayments"),
            "R1|2024/03/06|ACC1|001|250.0");
  EXPECT_EQ(f.HqScalar("SELECT Branch || '|' || Seq || '|' || SizeCode || '|' || quote(Quantity) FROM DOCSizes"),
            "001|3|XL|1.5");
  EXPECT_EQ(f.HqScalar("SELECT SerialNo || '|' || NoOfBox FROM DOCSerials"), "SN1|2");
  EXPECT_EQ(f.HqScalar("SELECT BinLoc || '|' || quote(Quantity) FROM DOCBins"), "A-01|0.25");
  EXPECT_EQ(f.HqScalar("SELECT DispatchID || '|' || NoOfBox || '|' || Notes || '|' || quote(SQMBox) "
                       "FROM DOCDetLineDisp"),
            "4|3 boxes|12|1.44");
  EXPECT_EQ(f.HqScalar("SELECT SignImage FROM DOCSignatures"), "iVBORw0KGgo=");
  EXPECT_TRUE(f.ui.Logged("01/001[DEBPMT] : R1 : sud_UploadDoc...START"));
  EXPECT_TRUE(f.ui.Logged("01/001[DEBPMT] : R1 : sud_UploadDoc...DONE"));

  // Uploaded again after the branch changed it: HQ's copy is replaced whole.
  f.Branch("UPDATE DOCHeader SET Name = 'Renamed'; DELETE FROM DOCDetails WHERE LineNo = 2; DELETE FROM DOCBins");
  const auto again = f.AddTrigger("DEBPMT", Receipt());
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(payment.calls, 2);
  EXPECT_EQ(HqDocument(f),
            "DOCHeader:1 DOCDetails:1 DOCPayments:1 DOCSizes:1 DOCSerials:1 DOCBins:0 DOCDetLineDisp:1 "
            "DOCSignatures:1");
  EXPECT_EQ(f.HqScalar("SELECT Name FROM DOCHeader"), "Renamed");

  // The last receipt again, its write-back lost: its HQ copy replaced by the same rows.
  qtest::ExpectRedeliveryChangesNothing(f, again, {"RecID"});
}

TEST(DocumentUpload, HeaderLinesAndPaymentsCarryTheTriggersDocumentNumber) {
  ServerFixture f;
  PaymentStandIn payment(f);
  SeedReceipt(f);
  // The branch finds "R1" for "r1" (codes compare without letter case); HQ
  // files the document under the trigger's number, the sub-rows as they stand.
  const auto id = f.AddTrigger("DEBPMT", {{"DocNo", "r1"}, {"Account", "ACC1"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(DocNo, ',') FROM (SELECT DocNo FROM DOCHeader UNION ALL "
                       "SELECT DocNo FROM DOCDetails UNION ALL SELECT DocNo FROM DOCPayments)"),
            "r1,r1,r1,r1");
  EXPECT_EQ(f.HqScalar("SELECT DocNo FROM DOCSizes"), "R1");
}

TEST(DocumentUpload, RefusedOrFailedDocumentsEndFiveAndThePaymentIsNotPosted) {
  struct Case {
    const char* name;
    double amount;
    const char* branchSql;
    const char* hqSql;
    const char* message;  // start of the return message
    const char* hqAfter;
  };
  const std::vector<Case> cases = {
      {"zero payment", 0, "", "",
       "[SysUploadDoc - sud_WritePayments] Error Creating SQL:\r7 - The Transaction Amount is Zero",
       kNothing},
      {"line without branch", 250, "UPDATE DOCDetails SET Branch = '' WHERE LineNo = 1", "",
       "[SysUploadDoc - sud_WriteDetails] Error Creating SQL:\r2 - [vtDocDetails]-Branch Code is Blank", kNothing},
      {"header not at the branch", 250, "UPDATE DOCHeader SET Account = 'ACC2'", "",
       "[SysUploadDoc - sud_ReadSourceDoc] - Source Doc. NOT FOUND", kNothing},
      {"header read fails", 250, "ALTER TABLE DOCHeader RENAME TO Gone", "",
       "[SysUploadDoc - sud_ReadSourceDoc]-SQL Error Reading Source DOCHEADER", kNothing},
      {"payments read fails", 250, "ALTER TABLE DOCPayments RENAME TO Gone", "",
       "[SysUploadDoc - sud_ReadSourceDoc]-SQL Error Reading Source DOCPayments", kNothing},
      {"bins read fails", 250, "ALTER TABLE DOCBins RENAME TO Gone", "",
       "[SysUploadDoc - sud_GetSourceData] Error Reading DOCBins - ", kNothing},
      {"same number at HQ under another account", 250, "",
       "INSERT INTO DOCHeader (CO, Branch, TxTp, DocNo, Account, SourceBranch) "
       "VALUES ('01','001','DEBPMT','R1','ACC2','001')",
       "[SysUploadDoc - sud_WriteHeader] Error Creating SQL:\r98 - Duplicate Document Found. Doc.No : R1  [DEBPMT]",
       "DOCHeader:1 DOCDetails:0 DOCPayments:0 DOCSizes:0 DOCSerials:0 DOCBins:0 DOCDetLineDisp:0 DOCSignatures:0"},
      {"document batch fails", 250, "", "ALTER TABLE DOCBins ADD COLUMN Must TEXT NOT NULL",
       "[SysUploadDoc - sud_WriteTargetData] Error Writing Document - ", kNothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    PaymentStandIn payment(f);
    SeedReceipt(f, c.amount);
    if (*c.branchSql) f.Branch(c.branchSql);
    if (*c.hqSql) f.Hq(c.hqSql);
    const auto id = f.AddTrigger("DEBPMT", Receipt());
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id).rfind(c.message, 0), 0u) << f.Message(id);
    EXPECT_EQ(payment.calls, 0);
    EXPECT_EQ(HqDocument(f), c.hqAfter);
  }
}

TEST(DocumentUpload, AFailedDeletionOrRewriteKeepsTheEarlierCopy) {
  ServerFixture f;
  PaymentStandIn payment(f);
  SeedReceipt(f);
  const auto first = f.AddTrigger("DEBPMT", Receipt());
  f.RunCycle();
  ASSERT_EQ(f.Status(first), "9");

  // The deletion of the earlier copy fails: it stays whole.
  f.Hq("ALTER TABLE DOCDetLineDisp RENAME TO Elsewhere");
  const auto second = f.AddTrigger("DEBPMT", Receipt());
  f.RunCycle();
  EXPECT_EQ(f.Status(second), "5");
  EXPECT_EQ(f.Message(second).rfind("[SysUploadDoc - sud_WriteTargetData] Error Writing Document - ", 0), 0u)
      << f.Message(second);
  f.Hq("ALTER TABLE Elsewhere RENAME TO DOCDetLineDisp");
  EXPECT_EQ(HqDocument(f), kWholeDocument);

  // The rewrite is refused: the deletion goes with it, the earlier copy stays whole.
  f.Branch("UPDATE DOCPayments SET PayCode = ''");
  const auto third = f.AddTrigger("DEBPMT", Receipt());
  f.RunCycle();
  EXPECT_EQ(f.Status(third), "5");
  EXPECT_EQ(HqDocument(f), kWholeDocument);
  EXPECT_EQ(payment.calls, 1);
}

namespace {

// Company 01 (branches 000..003 from the fixture) and company 02 belong to
// group "GRP"; company 03 to another. Debtor ACC1 is of the group.
void SeedGroup(ServerFixture& f, const std::string& debtorGroup = "GRP") {
  f.Hq("INSERT INTO SysCompany (CO, COName, COGroup) VALUES ('01','One','GRP'),('02','Two','GRP'),"
       "('03','Three','OTHER');"
       "INSERT INTO SysBranch (CO, Branch, BRName, TradingBranch) VALUES ('02','0005','Two A','N'),"
       "('02','010','Two B','Y'),('03','001','Three A','Y');"
       "INSERT INTO DEBMaster (CO, Branch, Account, GroupType, GroupCode) VALUES ('01','001','ACC1','C','" +
       debtorGroup + "')");
}

std::string GroupTriggers(const ServerFixture& f) {
  return f.HqScalar("SELECT group_concat(CO || '/' || Branch, ' ') FROM (SELECT * FROM SvrTrig WHERE TxTp = 'GSMGRV' "
                    "ORDER BY RecID)");
}

}  // namespace

TEST(DocumentUpload, AGroupDebtorTellsEveryBranchOfTheGroupsCompanies) {
  ServerFixture f;
  PaymentStandIn payment(f);
  SeedReceipt(f);
  SeedGroup(f);
  f.ctx.ParamTables.par_CO[64] = "GRP ";  // blanks around the parameter do not count
  const auto id = f.AddTrigger("DEBPMT", Receipt());
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(payment.calls, 1);
  // Branch order over both companies, trading or not, the sender included.
  EXPECT_EQ(GroupTriggers(f), "01/000 02/0005 01/001 01/002 01/003 02/010");
  EXPECT_EQ(f.HqScalar("SELECT Account || '|' || DocNo || '|' || StockCode || '|' || Text1 || '|' || Text2 || '|' || "
                       "Status || '|' || CreateDate || '|' || CreateTime || '|' || CreateUser || '|' || CreateMacID "
                       "FROM SvrTrig WHERE Branch = '010'"),
            "ACC1|R1|DEBPMT|01|001|0|2024/03/07|09:05:03|HQSVR|1A2B3C4D");
}

// A branch of the group whose trigger for this receipt is still pending at
// HQ has been told (the receipt came again after its write-back was lost);
// a trigger already worked, or one of another receipt or sender, tells
// nothing of this one.
TEST(DocumentUpload, AGroupBranchStillToldOfTheReceiptIsNotToldAgain) {
  ServerFixture f;
  PaymentStandIn payment(f);
  SeedReceipt(f);
  SeedGroup(f);
  f.ctx.ParamTables.par_CO[64] = "GRP";
  f.Hq("INSERT INTO SvrTrig (CO, Branch, TxTp, Account, DocNo, StockCode, Text1, Text2, Status) VALUES "
       "('02','010','GSMGRV','ACC1','R1','DEBPMT','01','001','0'),"   // still pending: told
       "('01','002','GSMGRV','ACC1','R1','DEBPMT','01','001','9'),"   // worked already
       "('01','003','GSMGRV','ACC1','R2','DEBPMT','01','001','0'),"   // another receipt
       "('02','0005','GSMGRV','ACC1','R1','DEBPMT','01','002','0')");  // another sender's
  const auto id = f.AddTrigger("DEBPMT", Receipt());
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(f.HqScalar("SELECT group_concat(CO || '/' || Branch, ' ') FROM (SELECT * FROM SvrTrig WHERE TxTp = "
                       "'GSMGRV' AND DocNo = 'R1' AND Text2 = '001' AND Status = '0' ORDER BY CO, Branch)"),
            "01/000 01/001 01/002 01/003 02/0005 02/010");
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'GSMGRV'"), 9);
}

TEST(DocumentUpload, NoGroupTriggers) {
  struct Case {
    const char* name;
    const char* param64;
    const char* debtorGroup;
    const char* hqSql;
    const char* status;
  };
  const Case cases[] = {
      {"debtor of another group", "GRP", "OTHER", "", "9"},
      {"group check switched off by a blank parameter", "  ", "", "UPDATE SysCompany SET COGroup = ''", "9"},
      {"document did not commit", "GRP", "GRP", "ALTER TABLE DOCBins ADD COLUMN Must TEXT NOT NULL", "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    PaymentStandIn payment(f);
    SeedReceipt(f);
    SeedGroup(f, c.debtorGroup);
    if (*c.hqSql) f.Hq(c.hqSql);
    f.ctx.ParamTables.par_CO[64] = c.param64;
    const auto id = f.AddTrigger("DEBPMT", Receipt());
    f.RunCycle();
    EXPECT_EQ(f.Status(id), c.status);
    EXPECT_EQ(GroupTriggers(f), "");
  }
}

TEST(DocumentUpload, AFailedGroupCheckEndsFiveWithTheDocumentInPlace) {
  ServerFixture f;
  PaymentStandIn payment(f);
  SeedReceipt(f);
  SeedGroup(f);
  f.Hq("ALTER TABLE SysCompany RENAME TO Gone");
  f.ctx.ParamTables.par_CO[64] = "GRP";
  const auto id = f.AddTrigger("DEBPXR", Receipt());
  f.Branch("UPDATE DOCHeader SET TxTp = 'DEBPXR'; UPDATE DOCDetails SET TxTp = 'DEBPXR'; "
           "UPDATE DOCPayments SET TxTp = 'DEBPXR'");
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id).rfind("[SysUploadDoc - sud_Check_InterCompany] SQL Error Reading SysCompany - ", 0), 0u)
      << f.Message(id);
  ASSERT_EQ(f.ui.errors.size(), 1u);
  EXPECT_EQ(f.ui.errors[0].errorNo, "999999");
  EXPECT_EQ(f.ui.errors[0].message.rfind("SQL Error on Table: SysCompany :-\r", 0), 0u);
  EXPECT_EQ(f.HqCount("DOCHeader"), 1);
  EXPECT_EQ(payment.calls, 0);
}

// The lines and the signature keep 15 characters of a longer number: a
// second upload replaces them by that cut, and a number whose cut meets
// another receipt's is refused before anything is written.
TEST(DocumentUpload, ALongNumberIsReplacedByItsCutOrRefusedWhenItMeetsAnother) {
  const std::string first = "RCPT-001-000000000007";  // 21 characters
  const struct {
    std::string second;  // empty: the first one again, its write-back lost
    bool refused;
  } cases[] = {{"", false},
               {"RCPT-001-000000000008", true},
               {"RCPT-001-000000", true},
               {"RCPT-002-000000000007", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.second);
    ServerFixture f;
    PaymentStandIn payment(f);
    SeedReceipt(f, 250, first);
    f.Branch("DELETE FROM DOCSizes WHERE Branch = '009'");
    const auto id = f.AddTrigger("DEBPMT", {{"DocNo", first}, {"Account", "ACC1"}});
    f.RunCycle();
    ASSERT_EQ(f.Status(id), "9") << f.Message(id);
    EXPECT_EQ(HqDocument(f), kWholeDocument);
    EXPECT_EQ(f.HqCount("DOCDetails", "DocNo = " + qplat::Q(first.substr(0, 15))), 2);
    EXPECT_EQ(f.HqCount("DOCSignatures", "DocNo = " + qplat::Q(first.substr(0, 15))), 1);
    if (c.second.empty()) {
      qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
      EXPECT_EQ(payment.calls, 2);
      continue;
    }
    SeedReceipt(f, 250, c.second);
    f.Branch("DELETE FROM DOCSizes WHERE Branch = '009'");
    const auto second = f.AddTrigger("DEBPMT", {{"DocNo", c.second}, {"Account", "ACC1"}});
    f.RunCycle();
    if (!c.refused) {
      EXPECT_EQ(f.Status(second), "9") << f.Message(second);
      EXPECT_EQ(f.HqCount("DOCHeader"), 2);
      EXPECT_EQ(f.HqCount("DOCDetails"), 4);
      continue;
    }
    EXPECT_EQ(f.Status(second), "5");
    EXPECT_EQ(f.Message(second), "[SysUploadDoc - sud_Validation] - Doc.No " + c.second +
                                     " not written: cut to the 15 characters of DOCDetails.DocNo it is the same as "
                                     "Doc.No " + first + " at HQ");
    EXPECT_EQ(payment.calls, 1);
    EXPECT_EQ(HqDocument(f), kWholeDocument);
  }
}

// Another server writes the receipt's HQ copy after this upload read that HQ
// holds none: it has to wait for the upload's commit, or the upload would
// replace nothing and add its lines beside the other copy's.
TEST(DocumentUpload, NoCopyIsWrittenBetweenTheReadThatDecidesTheReplacementAndTheRewrite) {
  ServerFixture f;
  PaymentStandIn payment(f);
  SeedReceipt(f);
  bool tried = false, written = false;
  f.ctx.BeforeHqBatch = [&](const std::string&) {
    if (tried) return;
    tried = true;
    written = TryExec(f.hqPath,
                      "INSERT INTO DOCHeader (CO, Branch, TxTp, DocNo, Account, SourceBranch, TranDate) "
                      "VALUES ('01','001','DEBPMT','R1','ACC1','001','2024/03/06');"
                      "INSERT INTO DOCDetails (CO, Branch, TxTp, DocNo, Account, SourceBranch, LineNo, StockCode) "
                      "VALUES ('01','001','DEBPMT','R1','ACC1','001',1,'INV8')");
  };
  const auto id = f.AddTrigger("DEBPMT", Receipt());
  f.RunCycle();
  f.ctx.BeforeHqBatch = nullptr;
  ASSERT_TRUE(tried);
  EXPECT_FALSE(written);
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(HqDocument(f), kWholeDocument);
}

// The server killed after any commit of a receipt's upload (the document, the
// group's triggers, the write-back): the next delivery leaves HQ and the
// branch as one clean run does, each branch of the group told once.
TEST(DocumentUpload, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  for (const std::string group : {"GRP", ""}) {
    SCOPED_TRACE(group.empty() ? "no group" : "debtor of the group");
    qtest::ExpectCompleteAfterACrashAtEveryCommit([&](ServerFixture& f) {
      f.procs.Register("spm_Process", [](qshell::SvrContext& ctx) {
        ctx.CurTrig.Status = "9";
        ctx.CurTrig.ReturnMsg = "Payment posted";
        return true;
      });
      SeedReceipt(f);
      SeedGroup(f);
      f.ctx.ParamTables.par_CO[64] = group;
      return qtest::CrashRun::OwnBranch(f, f.AddTrigger("DEBPMT", Receipt()));
    });
  }
}
