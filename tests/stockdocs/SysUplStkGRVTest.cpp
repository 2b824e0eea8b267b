// Goods-received voucher upload end to end: branch and HQ SQLite databases,
// one cycle, the authorisation replaced by a stand-in that records what it saw.
#include <gtest/gtest.h>

#include "GrvFixture.h"
#include "shell/SysGen.h"
#include "stockdocs/GrvTables.h"
#include "support/SecondBranch.h"

using qtest::HqRows;
using qtest::BranchRows;
using qtest::KeyWhere;
using qtest::ServerFixture;
using qtest::VoucherKey;

namespace {

// The authorisation's place in the chain: records the trigger as the upload
// left it and, when it succeeds, stamps the HQ header as the authorisation does.
struct StandIn {
  int calls = 0;
  bool succeed = true;
  std::string status, message;
  qshell::AuthGRVInputRec input;

  void Install(ServerFixture& f) {
    f.procs.Register("sagrv_AuthGRV", [this](qshell::SvrContext& ctx) {
      ++calls;
      status = ctx.CurTrig.Status;
      message = ctx.CurTrig.ReturnMsg;
      input = ctx.AuthGRVInput;
      if (!succeed) return qshell::sg_TriggerFailed(ctx, "stand-in refused");
      qshell::sg_AddSQL(ctx,
                        "UPDATE STKGRVHead SET GRVStatus = 'C', AuthUser = 'HQSVR' WHERE CO = '01' AND Branch = " +
                            qplat::Q(ctx.CurTrig.Branch) + " AND Account = " + qplat::Q(input.Account) +
                            " AND TxTp = " + qplat::Q(input.TxTp) + " AND GRVNo = " + std::to_string(input.GRVNo),
                        "NEW");
      return qshell::sg_ExecSQL(ctx);
    });
  }
};

std::map<std::string, std::string> Trig(const VoucherKey& k) {
  return {{"Account", k.account}, {"DocNo", std::to_string(k.grvNo)}};
}

// Every copied table: the HQ rows equal the voucher's branch rows (but for
// the header's status and authorising user, which the stand-in authorisation
// stamps).
void ExpectCopied(const ServerFixture& f, const VoucherKey& k) {
  for (const auto& t : GrvTables::VoucherTables()) {
    const std::string name(t.name);
    SCOPED_TRACE(name);
    const bool header = name == "STKGRVHead";
    const std::string where = KeyWhere(k) + (header ? " AND Account = '" + k.account + "'" : "");
    const std::set<std::string> skip = header ? std::set<std::string>{"GRVStatus", "AuthUser"} : std::set<std::string>{};
    EXPECT_FALSE(BranchRows(f, name, where).empty());
    EXPECT_EQ(HqRows(f, name, where, skip), BranchRows(f, name, where, skip));
  }
  const std::string stock = "CO = '01' AND Branch = '001' AND TxTp = '" + k.txTp + "' AND RefNo = '" +
                            std::to_string(k.grvNo) + "'";
  EXPECT_EQ(HqRows(f, "STKTxan", stock), BranchRows(f, "STKTxan", stock));
  const std::string ledger = "DocTxTp = '" + k.txTp + "' AND DocNo = " + qplat::Q(k.docNo) + " AND Ref1 = '" +
                             std::to_string(k.grvNo) + "'";
  EXPECT_EQ(HqRows(f, "GLGAccTxans", ledger), BranchRows(f, "GLGAccTxans", ledger));
}

int64_t VoucherRowsAtHq(const ServerFixture& f) {
  int64_t n = 0;
  for (const auto& t : GrvTables::VoucherTables()) n += f.HqCount(std::string(t.name));
  return n + f.HqCount("STKTxan") + f.HqCount("GLGAccTxans");
}

void SeedBranchLog(ServerFixture& f, const VoucherKey& k, const std::string& grvType, const std::string& printUser) {
  qtest::SeedBranchRow(f, "STKGLog",
                       {{"CO", "01"},
                        {"Branch", "001"},
                        {"Account", k.account},
                        {"TxTp", k.txTp},
                        {"GRVNo", std::to_string(k.grvNo)},
                        {"GRVType", grvType},
                        {"PrintUser", printUser}});
}

}  // namespace

TEST(GrvUpload, CopiesTheVoucherAndHandsItToTheAuthorisation) {
  ServerFixture f;
  StandIn auth;
  auth.Install(f);
  const VoucherKey k;
  qtest::SeedVoucher(f, k);
  SeedBranchLog(f, k, "G", "CLERK");
  const auto id = f.AddTrigger("STKGRV", Trig(k));
  f.RunCycle();

  ASSERT_EQ(auth.calls, 1);
  EXPECT_EQ(auth.status, "9");
  EXPECT_EQ(auth.message, "Transaction Successfull");
  EXPECT_EQ(auth.input.GRVNo, 55);
  EXPECT_EQ(auth.input.Account, "SUP1");
  EXPECT_EQ(auth.input.TxTp, "STKGRV");
  EXPECT_EQ(f.Status(id), "9");
  ExpectCopied(f, k);
  // A quote, whole and fractional decimals and integers arrive as they left.
  EXPECT_EQ(f.HqScalar("SELECT DocNo || '|' || quote(DocTotalIncl) || '|' || quote(DocTotalExcl) || '|' || OrderNo "
                       "FROM STKGRVHead"),
            "INV'9|12.5|3.0|42");
  // Only the voucher's own rows: not the other voucher's line, stock or ledger rows.
  EXPECT_EQ(f.HqCount("STKGRVDetl"), 2);
  EXPECT_EQ(f.HqScalar("SELECT group_concat(LineNo) FROM (SELECT LineNo FROM STKGRVDetl ORDER BY RecID)"), "1,2");
  EXPECT_EQ(f.HqCount("STKTxan"), 1);
  EXPECT_EQ(f.HqCount("GLGAccTxans"), 2);
  EXPECT_EQ(f.HqCount("STKGRVDDisc"), 0);
  EXPECT_EQ(HqRows(f, "STKGLog", ""), BranchRows(f, "STKGLog", ""));

  // Sent again after its authorisation: refused, the log still follows the branch.
  const auto rows = VoucherRowsAtHq(f);
  f.Branch("UPDATE STKGLog SET PrintUser = 'SUPERVISOR'");
  const auto again = f.AddTrigger("STKGRV", Trig(k));
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "5");
  EXPECT_EQ(f.Message(again), "[SysUploadStkGRV - sud_Validation]- Document Already Uploaded");
  EXPECT_EQ(auth.calls, 1);
  EXPECT_EQ(VoucherRowsAtHq(f), rows);
  EXPECT_EQ(f.HqCount("STKGLog"), 1);
  EXPECT_EQ(f.HqScalar("SELECT PrintUser FROM STKGLog"), "SUPERVISOR");
}

// HQ stamps the log when it posts the voucher to the creditor; the branch
// usually never learns of it, and a trigger sent again must not erase it.
TEST(GrvUpload, SentAgainTheLogKeepsHqsPostingStampUnlessTheBranchHasOne) {
  ServerFixture f;
  StandIn auth;
  auth.Install(f);
  const VoucherKey k;
  qtest::SeedVoucher(f, k);
  qtest::SeedBranchRow(f, "STKGLog",
                       {{"CO", "01"}, {"Branch", "001"}, {"Account", k.account}, {"TxTp", k.txTp},
                        {"GRVNo", std::to_string(k.grvNo)}, {"GRVType", "G"}, {"PrintUser", "CLERK"}},
                       -1);
  f.AddTrigger("STKGRV", Trig(k));
  f.RunCycle();
  f.Hq("UPDATE STKGLog SET PostDate = '2024/03/07', PostTime = '09:05:03', PostUser = 'HQSVR', PostMacID = 'M1'");
  const std::string logAt = "SELECT PrintUser || '|' || PostDate || '|' || PostTime || '|' || PostUser || '|' || "
                            "PostMacID FROM STKGLog";

  f.Branch("UPDATE STKGLog SET PrintUser = 'SUPERVISOR'");
  const auto again = f.AddTrigger("STKGRV", Trig(k));
  f.RunCycle();
  EXPECT_EQ(f.Message(again), "[SysUploadStkGRV - sud_Validation]- Document Already Uploaded");
  EXPECT_EQ(f.HqScalar(logAt), "SUPERVISOR|2024/03/07|09:05:03|HQSVR|M1");

  // A branch that stamps a posting of its own still has it copied.
  f.Branch("UPDATE STKGLog SET PostDate = '2024/03/08', PostTime = '10:00:00', PostUser = 'CLERK', PostMacID = ''");
  f.AddTrigger("STKGRV", Trig(k));
  f.RunCycle();
  EXPECT_EQ(f.HqScalar(logAt), "SUPERVISOR|2024/03/08|10:00:00|CLERK|");
}

TEST(GrvUpload, VoucherHqHoldsUnauthorisedIsReplacedAndAuthorised) {
  ServerFixture f;
  StandIn auth;
  auth.Install(f);
  auth.succeed = false;
  const VoucherKey k;
  qtest::SeedVoucher(f, k);
  const auto first = f.AddTrigger("STKGRV", Trig(k));
  f.RunCycle();
  EXPECT_EQ(f.Status(first), "5");
  EXPECT_EQ(f.Message(first), "stand-in refused");
  const auto rows = VoucherRowsAtHq(f);
  ASSERT_GT(rows, 0);

  // A branch "C" of its own does not count as HQ's authorisation.
  f.Hq("UPDATE STKGRVHead SET GRVStatus = 'C', AuthUser = 'CLERK'");
  f.Branch("UPDATE STKGRVDetl SET Description1 = 'Mended' WHERE LineNo = 2");
  auth.succeed = true;
  const auto second = f.AddTrigger("STKGRV", Trig(k));
  f.RunCycle();
  EXPECT_EQ(auth.calls, 2);
  EXPECT_EQ(auth.status, "9");
  EXPECT_EQ(f.Status(second), "9");
  EXPECT_EQ(VoucherRowsAtHq(f), rows);
  ExpectCopied(f, k);
  EXPECT_EQ(f.HqScalar("SELECT Description1 FROM STKGRVDetl WHERE LineNo = 2"), "Mended");
  EXPECT_EQ(f.HqCount("STKGLog"), 1);
}

TEST(GrvUpload, GrvAndRtdOfOneNumberAreTwoVouchers) {
  ServerFixture f;
  StandIn auth;
  auth.Install(f);
  VoucherKey grv, rtd;
  rtd.txTp = "STKRTD";
  qtest::SeedVoucher(f, grv);
  qtest::SeedVoucher(f, rtd);
  const auto a = f.AddTrigger("STKGRV", Trig(grv));
  const auto b = f.AddTrigger("STKRTD", Trig(rtd));
  f.RunCycle();
  EXPECT_EQ(f.Status(a), "9");
  EXPECT_EQ(f.Status(b), "9") << f.Message(b);
  EXPECT_EQ(auth.calls, 2);
  ExpectCopied(f, grv);
  ExpectCopied(f, rtd);
  EXPECT_EQ(f.HqCount("STKGRVHead"), 2);
  EXPECT_EQ(f.HqCount("STKGLog"), 2);
}

TEST(GrvUpload, GrvLogRows) {
  struct Case {
    const char* name;
    const char* trigger;    // and the voucher's type
    const char* branchLog;  // GRVType of the branch log row, "" for none
    const char* hqLog;      // TxTp of an HQ row already there, "" for none
    const char* expected;   // TxTp:GRVType:PrintUser of the HQ rows after two triggers
  };
  const Case cases[] = {
      {"branch row inserted with its own type", "STKGRV", "G", "", "STKGRV:G:CLERK"},
      {"a G row under STKRTD inserts as STKGRV", "STKRTD", "G", "", "STKGRV:G:CLERK,STKGRV:G:CLERK"},
      {"a G row under STKRTD updates the STKRTD row", "STKRTD", "G", "STKRTD", "STKRTD:G:CLERK"},
      {"no branch row: one row from the header", "STKGRV", "", "", "STKGRV:G:CreateUser'0"},
      {"no branch row of a return", "STKRTD", "", "", "STKRTD:R:CreateUser'0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    StandIn auth;
    auth.Install(f);
    auth.succeed = false;  // so the second trigger goes the whole way again
    VoucherKey k;
    k.txTp = c.trigger;
    qtest::SeedVoucher(f, k);
    if (*c.branchLog) SeedBranchLog(f, k, c.branchLog, "CLERK");
    if (*c.hqLog)
      f.Hq(std::string("INSERT INTO STKGLog (CO, Branch, Account, TxTp, GRVNo, GRVType, PrintUser) VALUES "
                       "('01','001','SUP1','") + c.hqLog + "',55,'R','OLD')");
    for (int i = 0; i < 2; ++i) {
      f.AddTrigger(c.trigger, Trig(k));
      f.RunCycle();
    }
    EXPECT_EQ(f.HqScalar("SELECT group_concat(TxTp || ':' || GRVType || ':' || PrintUser) FROM "
                         "(SELECT * FROM STKGLog ORDER BY RecID)"),
              c.expected);
  }
}

TEST(GrvUpload, LogFromTheHeaderTakesItsCreationStamps) {
  ServerFixture f;
  StandIn auth;
  auth.Install(f);
  const VoucherKey k;
  qtest::SeedVoucher(f, k);
  f.Branch("UPDATE STKGRVHead SET CreateDate = '2024/03/06', CreateTime = '08:00:00', CreateUser = 'RECV', "
           "CreateMacID = 'MAC1', SubAccount = 'S1', GRVDate = '2024/03/05', DocType = 'INV'");
  f.AddTrigger("STKGRV", Trig(k));
  f.RunCycle();
  const std::string stamps = "2024/03/06|08:00:00|RECV|MAC1";
  EXPECT_EQ(f.HqScalar("SELECT CO || '|' || Branch || '|' || Account || '|' || SubAccount || '|' || GRVNo || '|' || "
                       "GRVDate || '|' || DocType || '|' || GRVType || '|' || TxTp FROM STKGLog"),
            "01|001|SUP1|S1|55|2024/03/05|INV|G|STKGRV");
  for (const char* g : {"Recv", "Print", "Recon", "Auth"}) {
    const std::string s(g);
    EXPECT_EQ(f.HqScalar("SELECT " + s + "Date || '|' || " + s + "Time || '|' || " + s + "User || '|' || " + s +
                         "MacID FROM STKGLog"),
              stamps)
        << g;
  }
  EXPECT_EQ(f.HqScalar("SELECT PostDate || PostTime || PostUser || PostMacID || ScanDate || ScanUser || Transporter "
                       "FROM STKGLog"),
            "");
}

// The log made from the header commits before the voucher is looked at, so
// a date that names no day is refused before it: nothing of the voucher, and
// no log row, reaches HQ.
TEST(GrvUpload, AHeaderDatedOnNoDayLeavesNoLogAtHq) {
  ServerFixture f;
  StandIn auth;
  auth.Install(f);
  const VoucherKey k;
  qtest::SeedVoucher(f, k);
  f.Branch("UPDATE STKGRVHead SET GRVDate = '2026/02/30'");
  const auto id = f.AddTrigger("STKGRV", Trig(k));
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_NE(f.Message(id).find("Field GRVDate: '2026/02/30' is not a valid date (yyyy/mm/dd)"), std::string::npos)
      << f.Message(id);
  EXPECT_EQ(auth.calls, 0);
  EXPECT_EQ(f.HqCount("STKGLog"), 0);
  EXPECT_EQ(VoucherRowsAtHq(f), 0);
}

TEST(GrvUpload, DefaultSupplierRowOnlyForAReturnWithoutOne) {
  struct Case {
    const char* txTp;
    const char* creditor;  // branch CRDMaster name under SHCRD, "" for no row
    const char* expected;  // the HQ supplier rows
  };
  const Case cases[] = {
      {"STKRTD", "Acme's Supplies",
       "'01','001','SUP1','STKRTD',55,'SUP1','Acme''s Supplies','INV''9',12.5,3.0,12.5,'N','',0.0,'','',0.0,0.0,0.0"},
      {"STKRTD", "", "'01','001','SUP1','STKRTD',55,'SUP1','','INV''9',12.5,3.0,12.5,'N','',0.0,'','',0.0,0.0,0.0"},
      {"STKGRV", "Acme", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.txTp) + " " + c.creditor);
    ServerFixture f;
    StandIn auth;
    auth.Install(f);
    VoucherKey k;
    k.txTp = c.txTp;
    qtest::SeedVoucher(f, k, false);
    if (*c.creditor) {
      f.Branch("INSERT INTO CRDMaster (CO, Branch, Account, Name) VALUES ('01','001','SUP1'," +
               qplat::Q(c.creditor) + "), ('01','002','SUP1','Wrong branch')");
    }
    const auto id = f.AddTrigger(c.txTp, Trig(k));
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9");
    EXPECT_EQ(HqRows(f, "STKGRVHSupp", ""), c.expected);
  }
}

TEST(GrvUpload, FailuresEndFiveAndLeaveTheVoucherOut) {
  struct Case {
    const char* name;
    const char* branchSql;  // breaks the branch
    const char* hqSql;      // breaks HQ
    const char* message;    // start of the return message
    int64_t hqLogRows;
  };
  const Case cases[] = {
      {"no header", "DELETE FROM STKGRVHead", "", "[SysUploadStkGRV - sud_GetSourceData]-NO STKGRVHead Record Found",
       0},
      {"header without lines", "DELETE FROM STKGRVDetl WHERE GRVNo = 55", "",
       "[SysUploadStkGRV - sud_GetSourceData]-NO STKGRVDetl Records Found", 0},
      {"line table unreadable", "DROP TABLE STKGRVDDisc", "",
       "[SysUploadStkGRV - sud_GetSourceData] Error Reading STKGRVDDisc\rno such table", 0},
      {"ledger unreadable", "DROP TABLE GLGAccTxans", "",
       "[SysUploadStkGRV - sud_GetSourceData] Error Reading GLGAccTxans \rno such table", 0},
      {"branch log unreadable", "DROP TABLE STKGLog", "",
       "[SysUploadStkGRV - sud_GetSourceData] Error Reading STKGLogSTKGLog\rno such table", 0},
      {"HQ check fails", "", "DROP TABLE STKGRVHead",
       "[SysUploadStkGRV - sud_Validation]- Error Reading STKGRVHead\rno such table", 1},
      {"copy batch fails", "", "DROP TABLE STKGRVDScan",
       "[SysUploadStkGRV - sud_WriteTargetData] Error Writing Target Data - no such table: STKGRVDScan", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    StandIn auth;
    auth.Install(f);
    const VoucherKey k;
    qtest::SeedVoucher(f, k);
    SeedBranchLog(f, k, "G", "CLERK");
    if (*c.branchSql) f.Branch(c.branchSql);
    if (*c.hqSql) f.Hq(c.hqSql);
    const auto id = f.AddTrigger("STKGRV", Trig(k));
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id).rfind(c.message, 0), 0u) << f.Message(id);
    EXPECT_EQ(auth.calls, 0);
    EXPECT_EQ(f.HqCount("STKGLog"), c.hqLogRows);
    if (std::string(c.hqSql).find("STKGRVHead") == std::string::npos) {
      EXPECT_EQ(f.HqCount("STKGRVHead"), 0);
    }
    EXPECT_EQ(f.HqCount("STKGRVDetl") + f.HqCount("STKTxan") + f.HqCount("GLGAccTxans"), 0);
  }
}

TEST(GrvUpload, NullsArriveAsEmptyTextAndZero) {
  ServerFixture f;
  StandIn auth;
  auth.Install(f);
  const VoucherKey k;
  qtest::SeedVoucher(f, k);
  // A branch whose table lets NULLs in (SQL Server columns may).
  f.Branch("DROP TABLE STKGRVHPOrd; CREATE TABLE STKGRVHPOrd (RecID INTEGER PRIMARY KEY, CO TEXT, Branch TEXT, "
           "Account TEXT, TxTp TEXT, GRVNo INTEGER, OrderNo INTEGER, Imported TEXT, Extra REAL);"
           "INSERT INTO STKGRVHPOrd VALUES (1,'01','001','SUP1','STKGRV',55,NULL,NULL,NULL)");
  const auto id = f.AddTrigger("STKGRV", Trig(k));
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(HqRows(f, "STKGRVHPOrd", ""), "'01','001','SUP1','STKGRV',55,0,''");
}

// Branches 001 and 002 share their creditors; each posts voucher 66 against
// supplier document "1001", for creditors of their own. HQ refuses 002's at
// first, so its next delivery replaces HQ's copy: 001's ledger lines stay as
// they are, 002's are there once. The branches' ledger lines name either the
// branch itself or the shared creditors' branch "000" as their source.
TEST(GrvUpload, ReplacingAVoucherLeavesAnotherBranchsLedgerLinesOfItsNumber) {
  for (const bool sharedSource : {false, true}) {
    SCOPED_TRACE(sharedSource ? "source branch 000" : "each branch its own source");
    ServerFixture f;
    qtest::SecondBranch b(f, "002");
    f.Hq("UPDATE SysBrShare SET SHCRD = '000' WHERE Branch IN ('001','002')");
    StandIn auth;
    auth.Install(f);
    VoucherKey k1, k2;
    k1.grvNo = k2.grvNo = 66;
    k1.docNo = k2.docNo = "1001";
    k2.branch = "002";
    k2.account = "SUP2";
    qtest::SeedVoucher(f, k1);
    b.Exec(qtest::VoucherSql(k2));
    // The voucher's ledger lines as each branch writes them: one of them
    // without the creditor where the branch is their source.
    const std::string own = "DocTxTp = 'STKGRV' AND DocNo = '1001' AND Ref1 = '66'";
    auto lines = [&](const VoucherKey& k) {
      std::string sql = "UPDATE GLGAccTxans SET SourceBranch = " + qplat::Q(sharedSource ? "000" : k.branch) +
                        ", Account = " + qplat::Q(k.account) + " WHERE " + own + ";";
      if (!sharedSource)
        sql += "UPDATE GLGAccTxans SET Account = '' WHERE " + own +
               " AND RecID = (SELECT MAX(RecID) FROM GLGAccTxans WHERE " + own + ")";
      return sql;
    };
    f.Branch(lines(k1));
    b.Exec(lines(k2));
    const std::string ledger1 = own + " AND Account IN ('SUP1','')" + (sharedSource ? "" : " AND SourceBranch = '001'");
    const std::string ledger2 = own + " AND Account IN ('SUP2','')" + (sharedSource ? "" : " AND SourceBranch = '002'");

    const auto first1 = f.AddTrigger("STKGRV", Trig(k1));
    f.RunCycle();
    ASSERT_EQ(f.Status(first1), "9");
    auth.succeed = false;
    const auto first2 = b.AddTrigger("STKGRV", Trig(k2));
    b.RunCycle();
    ASSERT_EQ(b.Status(first2), "5");
    ASSERT_EQ(b.Message(first2), "stand-in refused");
    // 001's lines as they were, RecID and all.
    const std::string rows1 = "SELECT group_concat(RecID) FROM GLGAccTxans WHERE " + ledger1;
    const auto before1 = HqRows(f, "GLGAccTxans", ledger1) + "|" + f.HqScalar(rows1);
    ASSERT_EQ(f.HqCount("GLGAccTxans", ledger1), 2);

    auth.succeed = true;
    const auto second2 = b.AddTrigger("STKGRV", Trig(k2));
    b.RunCycle();
    EXPECT_EQ(b.Status(second2), "9");
    EXPECT_EQ(HqRows(f, "GLGAccTxans", ledger1) + "|" + f.HqScalar(rows1), before1);
    EXPECT_EQ(HqRows(f, "GLGAccTxans", ledger2), qtest::RowsAt(b.path, "GLGAccTxans", ledger2));
    EXPECT_EQ(f.HqCount("GLGAccTxans", ledger2), 2);
    EXPECT_EQ(f.HqCount("GLGAccTxans"), 4);

    // Delivered again, each is refused as before and changes nothing.
    qtest::ExpectRedeliveryChangesNothing(f, first1);
    EXPECT_EQ(f.Message(first1), "[SysUploadStkGRV - sud_Validation]- Document Already Uploaded");
    qtest::ExpectRedeliveryChangesNothingAt(f, second2, {}, b.path, [&] { b.RunCycle(); });
    EXPECT_EQ(b.Message(second2), "[SysUploadStkGRV - sud_Validation]- Document Already Uploaded");
  }
}
