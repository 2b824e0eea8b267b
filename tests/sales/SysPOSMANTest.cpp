// POS batch re-upload end to end: held cash sales of a batch's dates copied
// again from the branch to HQ in chunks of 200 documents.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/Formats.h"
#include "support/CrashAtCommit.h"
#include "support/SecondBranch.h"
#include "support/ServerFixture.h"

using qplat::Q;
using qtest::ServerFixture;

namespace {

std::string DocNo(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "D%04d", i);
  return buf;
}

// Held cash sales D0001..D<n> of one date at the branch, one line each.
void SeedHeldSales(ServerFixture& f, int n, const std::string& date) {
  std::string hdr, det;
  for (int i = 1; i <= n; ++i) {
    const std::string d = DocNo(i);
    hdr += std::string(hdr.empty() ? "" : ",") + "('01','001','POSCSH','" + d + "','CASH','" + date +
           "','W','001','Cust''s " + d + "'," + std::to_string(i) + ".5,'R" + d + "')";
    det += std::string(det.empty() ? "" : ",") + "('01','001','POSCSH','" + d + "','CASH','" + date +
           "',1,'ITEM" + d + "',2,'001','W1')";
  }
  f.Branch("INSERT INTO DOCHeader (CO, Branch, TxTp, DocNo, Account, TranDate, Status, SourceBranch, Name, "
           "TotalIncl, Reference) VALUES " + hdr);
  f.Branch("INSERT INTO DOCDetails (CO, Branch, TxTp, DocNo, Account, TranDate, LineNo, StockCode, Quantity, "
           "SourceBranch, Wh) VALUES " + det);
}

void SeedBatch(ServerFixture& f, const std::vector<std::string>& dates) {
  f.Branch("INSERT INTO POSFcstHdr (CO, Branch, BatchNo, FromDate, ToDate) VALUES "
           "('01','001','B7','2024/03/01','2024/03/06')");
  for (const auto& d : dates)
    f.Branch("INSERT INTO POSFcstDet (CO, Branch, BatchNo, TranDate) VALUES ('01','001','B7','" + d + "')");
}

// An HQ copy of a document with three old lines.
void SeedHqCopy(ServerFixture& f, const std::string& txTp, const std::string& docNo, const std::string& status) {
  f.Hq("INSERT INTO DOCHeader (CO, Branch, TxTp, DocNo, Account, TranDate, Status, SourceBranch, Name) VALUES "
       "('01','001','" + txTp + "','" + docNo + "','CASH','2024/03/05','" + status + "','001','old')");
  for (int l = 1; l <= 3; ++l)
    f.Hq("INSERT INTO DOCDetails (CO, Branch, TxTp, DocNo, LineNo, StockCode, SourceBranch) VALUES ('01','001','" +
         txTp + "','" + docNo + "'," + std::to_string(l) + ",'OLD','001')");
}

}  // namespace

TEST(PosBatchReupload, HeldCashSalesOfEachDateReachHqInChunksOf200) {
  ServerFixture f;
  SeedHeldSales(f, 450, "2024/03/05");
  SeedBatch(f, {"2024/03/06", "2024/03/05"});  // 03/06 has no held sales
  // Not held, or not a cash sale: neither deleted nor copied.
  f.Branch("INSERT INTO DOCHeader (CO, Branch, TxTp, DocNo, TranDate, Status, SourceBranch, Name) VALUES "
           "('01','001','POSCSH','P0001','2024/03/05','P','001','new'),"
           "('01','001','POSCSR','R0001','2024/03/05','W','001','new')");
  SeedHqCopy(f, "POSCSH", "P0001", "P");
  SeedHqCopy(f, "POSCSR", "R0001", "W");
  SeedHqCopy(f, "POSCSH", "D0001", "W");   // an earlier copy: replaced, its old lines gone
  SeedHqCopy(f, "POSCSH", "D0300", "X");   // replaced whatever its HQ status
  const auto id = f.AddTrigger("POSMAN", {{"DocNo", "B7"}});
  f.RunCycle();

  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "TxTp NOT Catered for in Service - Forced Status 9");
  EXPECT_EQ(f.HqCount("DOCHeader", "TxTp = 'POSCSH' AND DocNo LIKE 'D%'"), 450);
  EXPECT_EQ(f.HqCount("DOCDetails", "TxTp = 'POSCSH' AND DocNo LIKE 'D%'"), 450);
  EXPECT_EQ(f.HqScalar("SELECT Name || '|' || Status || '|' || quote(TotalIncl) || '|' || Reference "
                       "FROM DOCHeader WHERE DocNo = 'D0001'"),
            "Cust's D0001|W|1.5|RD0001");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(StockCode || ':' || quote(Quantity) || ':' || Wh) FROM DOCDetails "
                       "WHERE DocNo = 'D0001'"),
            "ITEMD0001:2.0:W1");
  EXPECT_EQ(f.HqScalar("SELECT Status FROM DOCHeader WHERE DocNo = 'D0300'"), "W");
  for (const char* other : {"P0001", "R0001"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(f.HqScalar(std::string("SELECT Name FROM DOCHeader WHERE DocNo = '") + other + "'"), "old");
    EXPECT_EQ(f.HqCount("DOCDetails", std::string("DocNo = '") + other + "'"), 3);
  }
  EXPECT_TRUE(f.ui.Logged("[POSMAN] : Processing Batch : B7"));
  EXPECT_TRUE(f.ui.Logged("[POSMAN] : Deleting Recods for : 2024/03/05"));
  EXPECT_TRUE(f.ui.Logged("[POSMAN] : Processing Date : 2024/03/05 Uploading Docs: 450"));
  EXPECT_TRUE(f.ui.Logged("[POSMAN] : Processing Date : 2024/03/05 Uploading Docs: 200/450"));
  EXPECT_TRUE(f.ui.Logged("[POSMAN] : Processing Date : 2024/03/05 Uploading Docs: 400/450"));
  EXPECT_FALSE(f.ui.Logged("Uploading Docs: 450/450"));
  EXPECT_FALSE(f.ui.Logged("2024/03/06"));  // a date without held sales: nothing at all
  EXPECT_TRUE(f.ui.sqlErrors.empty());
  // The batch again: the same documents replaced by the same rows.
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
}

TEST(PosBatchReupload, AHeldSaleWithoutLinesReplacesItsHeaderAndDropsTheOldLines) {
  ServerFixture f;
  f.Branch("INSERT INTO DOCHeader (CO, Branch, TxTp, DocNo, TranDate, Status, SourceBranch, Name) VALUES "
           "('01','001','POSCSH','D0001','2024/03/05','W','001','new')");
  SeedBatch(f, {"2024/03/05"});
  SeedHqCopy(f, "POSCSH", "D0001", "W");
  const auto id = f.AddTrigger("POSMAN", {{"DocNo", "B7"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqScalar("SELECT Name FROM DOCHeader WHERE DocNo = 'D0001'"), "new");
  EXPECT_EQ(f.HqCount("DOCDetails"), 0);
}

TEST(PosBatchReupload, AFailedChunkKeepsItsEarlierHqCopies) {
  ServerFixture f;
  SeedHeldSales(f, 450, "2024/03/05");
  SeedBatch(f, {"2024/03/05"});
  SeedHqCopy(f, "POSCSH", "D0001", "W");  // chunk 1
  SeedHqCopy(f, "POSCSH", "D0250", "W");  // chunk 2, which fails
  SeedHqCopy(f, "POSCSH", "D0401", "W");  // chunk 3
  // HQ refuses the insert of D0300: another document already holds its reference.
  f.Hq("CREATE UNIQUE INDEX RefOnce ON DOCHeader (Reference) WHERE Reference <> ''");
  f.Hq("INSERT INTO DOCHeader (CO, Branch, TxTp, DocNo, Reference) VALUES ('01','009','POSASL','X1','RD0300')");
  const auto id = f.AddTrigger("POSMAN", {{"DocNo", "B7"}});
  f.RunCycle();

  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id).rfind("[SysPOSMAN - Process_Branch_Document] Error Uploading Docs for : 2024/03/05 - ", 0),
            0u)
      << f.Message(id);
  // Chunks 1 and 3 are in, chunk 2 is as it was: its earlier copy with its old lines.
  EXPECT_EQ(f.HqCount("DOCHeader", "DocNo BETWEEN 'D0001' AND 'D0200'"), 200);
  EXPECT_EQ(f.HqCount("DOCHeader", "DocNo BETWEEN 'D0201' AND 'D0400'"), 1);
  EXPECT_EQ(f.HqScalar("SELECT Name FROM DOCHeader WHERE DocNo = 'D0250'"), "old");
  EXPECT_EQ(f.HqCount("DOCDetails", "DocNo = 'D0250' AND StockCode = 'OLD'"), 3);
  EXPECT_EQ(f.HqCount("DOCHeader", "DocNo BETWEEN 'D0401' AND 'D0450'"), 50);
  EXPECT_EQ(f.HqScalar("SELECT Name FROM DOCHeader WHERE DocNo = 'D0401'"), "Cust's D0401");
  EXPECT_EQ(f.ui.sqlErrors.size(), 1u);
}

TEST(PosBatchReupload, MissingBatchAndReadErrorsEndFive) {
  struct Case {
    const char* name;
    std::vector<std::string> dates;
    const char* branchSql;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"no batch header", {}, "DELETE FROM POSFcstHdr",
       "[SysPOSMAN - posman_Read_Batch] - Source Batch NOT FOUND : B7"},
      {"no batch dates", {}, "", "[SysPOSMAN - posman_Read_Batch] - Source Details NOT FOUND : B7"},
      {"batch header read", {"2024/03/05"}, "DROP TABLE POSFcstHdr",
       "[SysPOSMAN - posman_Read_Batch]-SQL Error Reading Source POSFcstHdr"},
      {"batch dates read", {"2024/03/05"}, "DROP TABLE POSFcstDet",
       "[SysPOSMAN - posman_Read_Batch]-SQL Error Reading Source POSFcstDet"},
      {"lines read", {"2024/03/05"}, "ALTER TABLE DOCDetails RENAME TO DOCDetailsGone",
       "[SysPOSMAN - posman_Copy_DocDetails] SQL Error Reading DOCDetails : D0001 - "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    SeedHeldSales(f, 2, "2024/03/05");
    SeedBatch(f, c.dates);
    SeedHqCopy(f, "POSCSH", "D0001", "W");
    if (*c.branchSql) f.Branch(c.branchSql);
    const auto id = f.AddTrigger("POSMAN", {{"DocNo", "B7"}});
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id).rfind(c.message, 0), 0u) << f.Message(id);
    // The earlier copy is never lost.
    EXPECT_EQ(f.HqScalar("SELECT Name FROM DOCHeader WHERE DocNo = 'D0001'"), "old");
    EXPECT_EQ(f.HqCount("DOCDetails", "DocNo = 'D0001'"), 3);
  }
}

// Branches 001 and 002 file their documents under the debtor-sharing branch
// 000 and number them themselves: each holds its own held cash sale D0001 of
// one date. Each branch's batch, sent and sent again in turn, replaces its own
// sale at HQ and leaves the other branch's header and lines as they were.
TEST(PosBatchReupload, AnotherBranchsSaleOfTheNumberUnderTheSharingBranchStays) {
  ServerFixture f;
  qtest::SecondBranch second(f, "002");
  f.Hq("UPDATE SysBrShare SET SHDEB = '000' WHERE BRANCH IN ('001','002')");
  const auto seed = [](const std::string& branch) {
    return "INSERT INTO DOCHeader (CO, Branch, TxTp, DocNo, Account, TranDate, Status, SourceBranch, Name) VALUES "
           "('01','000','POSCSH','D0001','CASH','2024/03/05','W'," + Q(branch) + "," + Q("Sale of " + branch) + ");"
           "INSERT INTO DOCDetails (CO, Branch, TxTp, DocNo, Account, TranDate, LineNo, StockCode, SourceBranch) "
           "VALUES ('01','000','POSCSH','D0001','CASH','2024/03/05',1," + Q("ITEM" + branch) + "," + Q(branch) + ");"
           "INSERT INTO POSFcstHdr (CO, Branch, BatchNo, FromDate, ToDate) VALUES ('01'," + Q(branch) +
           ",'B7','2024/03/05','2024/03/05');"
           "INSERT INTO POSFcstDet (CO, Branch, BatchNo, TranDate) VALUES ('01'," + Q(branch) + ",'B7','2024/03/05')";
  };
  f.Branch(seed("001"));
  second.Exec(seed("002"));
  // What HQ holds of the number, with each row's RecID.
  const auto held = [&](const std::string& table, const std::string& column, const std::string& source) {
    return f.HqScalar("SELECT group_concat(RecID || ':' || " + column + ", ' ') FROM " + table +
                      " WHERE DocNo = 'D0001' AND SourceBranch = " + Q(source));
  };
  const auto run = [&](const std::string& branch) {
    if (branch == "001") {
      const auto id = f.AddTrigger("POSMAN", {{"DocNo", "B7"}});
      f.RunCycle();
      return f.Status(id);
    }
    const auto id = second.AddTrigger("POSMAN", {{"DocNo", "B7"}});
    second.RunCycle();
    return second.Status(id);
  };
  for (const std::string branch : {"001", "002", "001", "002"}) {
    SCOPED_TRACE("batch of " + branch);
    const std::string other = branch == "001" ? "002" : "001";
    const std::string otherHeader = held("DOCHeader", "Name", other), otherLines = held("DOCDetails", "StockCode", other);
    EXPECT_EQ(run(branch), "9");
    EXPECT_EQ(held("DOCHeader", "Name", other), otherHeader);
    EXPECT_EQ(held("DOCDetails", "StockCode", other), otherLines);
    EXPECT_EQ(f.HqCount("DOCHeader", "SourceBranch = " + Q(branch) + " AND Name = " + Q("Sale of " + branch)), 1);
    EXPECT_EQ(f.HqCount("DOCDetails", "SourceBranch = " + Q(branch) + " AND StockCode = " + Q("ITEM" + branch)), 1);
  }
  EXPECT_EQ(f.HqCount("DOCHeader"), 2);
  EXPECT_EQ(f.HqCount("DOCDetails"), 2);
}

// The server killed after any commit of a batch (each chunk of documents, the
// write-back): the next delivery leaves HQ and the branch as one clean run
// does, every earlier copy replaced once.
TEST(PosBatchReupload, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  qtest::ExpectCompleteAfterACrashAtEveryCommit([](ServerFixture& f) {
    SeedHeldSales(f, 201, "2024/03/05");
    SeedBatch(f, {"2024/03/05"});
    SeedHqCopy(f, "POSCSH", "D0001", "W");  // chunk 1
    SeedHqCopy(f, "POSCSH", "D0201", "X");  // chunk 2
    return qtest::CrashRun::OwnBranch(f, f.AddTrigger("POSMAN", {{"DocNo", "B7"}}));
  });
}
