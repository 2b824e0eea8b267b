// A transfer request shared by two servers on one HQ: the requesting branch's
// server (001, A) rewrites the supplying branch's copy when the request is sent
// again; the supplying branch's server (002, B) books its transfers on that
// copy. Each test puts the other server's statements between what one server
// read and what it writes from that read.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "db/SqliteDriver.h"
#include "support/SecondBranch.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

using qtest::Rows;
using qtest::SecondBranch;
using qtest::ServerFixture;
using qtest::TryExec;

namespace {

// A's request 5 for 4 of ITEM and 2 of SPARE from B, both copies at HQ.
void SeedRequestAtHq(ServerFixture& f) {
  f.Branch(
      "INSERT INTO STKIBTReqHdr (CO, Branch, TxTp, IBRReqNo, ToBranch, Status) VALUES "
      "('01','001','STKIRO',5,'002','O');"
      "INSERT INTO STKIBTReqDetl (CO, Branch, TxTp, IBRReqNo, StockCode, LinkCode, Description1, Quantity) VALUES "
      "('01','001','STKIRO',5,'ITEM','','Item',4),('01','001','STKIRO',5,'SPARE','','Spare',2)");
  const auto id = f.AddTrigger("STKIRO", {{"DocNo", "5"}});
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
}

const char* kSupplierCopy =
    "SELECT h.Status, d.StockCode, d.Description1, d.IBTQty, d.IBTNo FROM STKIBTReqHdr h JOIN STKIBTReqDetl d "
    "ON d.CO = h.CO AND d.Branch = h.Branch AND d.TxTp = h.TxTp AND d.IBRReqNo = h.IBRReqNo "
    "WHERE h.TxTp = 'STKIRI' ORDER BY d.StockCode";

// B's transfer out 61 of 4 ITEM against request 5, and the stock it moves.
void SeedTransferOut(ServerFixture& f, SecondBranch& b) {
  b.Exec(
      "INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, FromBranch, ToBranch, FromWH, ToWH, Status, IBTReqNo) "
      "VALUES ('01','002','STKIBO',61,'002','001','W1','W2','3',5);"
      "INSERT INTO STKDocDet (CO, Branch, TxTp, DocNo, LineNo, StockCode, LinkCode, Quantity, LinkQty, CaptureType) "
      "VALUES ('01','002','STKIBO',61,1,'ITEM','',4,4,'R')");
  f.Hq(
      "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode) VALUES ('01','001','ITEM','');"
      "INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand) VALUES ('01','002','ITEM','W1',10)");
}

}  // namespace

// A sends the request again (a new description) while B books a transfer of 4
// ITEM on its copy between A's look-up of that copy and A's rewrite of it.
// B's server, kept waiting, books once A is done. The transfer must stay on
// the copy whichever comes first.
TEST(TransferRequestRace, ARequestSentAgainKeepsATransferBookedAfterItsLookUp) {
  ServerFixture f;
  SeedRequestAtHq(f);
  f.Branch("UPDATE STKIBTReqDetl SET Description1 = Description1 || ', blue'");
  const std::string booking =
      "UPDATE STKIBTReqDetl SET [IBTQty] = [IBTQty] + 4, [IBTNo] = 61 WHERE [CO] = '01' AND [Branch] = '002' "
      "AND [TxTp] = 'STKIRI' AND [IBRReqNo] = 5 AND [StockCode] = 'ITEM'";
  bool tried = false, booked = false;
  f.ctx.BeforeHqBatch = [&](const std::string& batch) {
    if (tried || batch.find("INSERT INTO STKIBTReqDetl") == std::string::npos ||
        batch.find("'STKIRI'") == std::string::npos)
      return;
    tried = true;
    booked = TryExec(f.hqPath, booking);
  };
  const auto again = f.AddTrigger("STKIRO", {{"DocNo", "5"}});
  f.RunCycle();
  f.ctx.BeforeHqBatch = nullptr;
  ASSERT_TRUE(tried);
  if (!booked) qtest::Exec(f.hqPath, booking);
  EXPECT_EQ(f.Status(again), "9") << f.Message(again);
  // The copy either kept its old rows with the booking, or was rewritten
  // before B booked on it: never rewritten over the booking.
  const Rows copy = f.HqRows(kSupplierCopy);
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy[0][3] + "|" + copy[0][4], "4|61") << copy[0][2];
  EXPECT_EQ(copy[1][3] + "|" + copy[1][4], "0|0") << copy[1][2];
  EXPECT_EQ(copy[0][2] == "Item, blue", !booked);
  EXPECT_EQ(f.HqCount("STKIBTReqHdr", "TxTp = 'STKIRI'"), 1);
}

// B's transfer out of 4 ITEM looks its request line up; A's server rewrites
// B's copy (the request sent again: same lines, new rows) before B's batch
// runs. The increment must land on the line as it now is.
TEST(TransferRequestRace, ATransferFillsARequestRewrittenAfterItsLookUp) {
  ServerFixture f;
  SeedRequestAtHq(f);
  SecondBranch b(f, "002");
  SeedTransferOut(f, b);
  const std::string rewrite =
      "DELETE FROM STKIBTReqDetl WHERE [Branch] = '002' AND [TxTp] = 'STKIRI';"
      "INSERT INTO STKIBTReqDetl (CO, Branch, TxTp, IBRReqNo, StockCode, LinkCode, Description1, Quantity) VALUES "
      "('01','002','STKIRI',5,'ITEM','','Item, blue',4),('01','002','STKIRI',5,'SPARE','','Spare, blue',2)";
  bool rewritten = false;
  f.ctx.BeforeHqBatch = [&](const std::string& batch) {
    if (rewritten || batch.find("[IBTQty] = [IBTQty] +") == std::string::npos) return;
    rewritten = true;
    qtest::Exec(f.hqPath, rewrite);
  };
  const auto out = b.AddTrigger("STKIBO", {{"DocNo", "61"}});
  b.RunCycle();
  f.ctx.BeforeHqBatch = nullptr;
  ASSERT_TRUE(rewritten);
  EXPECT_EQ(b.Status(out), "9") << b.Message(out);
  EXPECT_EQ(f.HqRows(kSupplierCopy),
            (Rows{{"P", "ITEM", "Item, blue", "4", "61"}, {"P", "SPARE", "Spare, blue", "0", "0"}}));
}

// B's transfer out of 4 ITEM has committed and its server works out the
// request's status from the lines (ITEM filled, SPARE short: "P"); another
// transfer books the 2 SPARE before that status is written. The status must
// be that of the lines as they stand when it is written: "C" with the
// booking in, "P" only while it waits.
TEST(TransferRequestRace, TheRequestStatusIsWrittenFromTheLinesAsTheyStandThen) {
  ServerFixture f;
  SeedRequestAtHq(f);
  SecondBranch b(f, "002");
  SeedTransferOut(f, b);
  const std::string booking =
      "UPDATE STKIBTReqDetl SET [IBTQty] = [IBTQty] + 2, [IBTNo] = 62 WHERE [CO] = '01' AND [Branch] = '002' "
      "AND [TxTp] = 'STKIRI' AND [IBRReqNo] = 5 AND [StockCode] = 'SPARE'";
  bool tried = false, booked = false;
  f.ctx.BeforeHqBatch = [&](const std::string& batch) {
    if (tried || batch.find("UPDATE STKIBTReqHdr SET [Status]") == std::string::npos) return;
    tried = true;
    booked = TryExec(f.hqPath, booking);
  };
  const auto out = b.AddTrigger("STKIBO", {{"DocNo", "61"}});
  b.RunCycle();
  f.ctx.BeforeHqBatch = nullptr;
  ASSERT_TRUE(tried);
  EXPECT_EQ(b.Status(out), "9") << b.Message(out);
  const std::string status = booked ? "C" : "P";
  EXPECT_EQ(f.HqRows(kSupplierCopy), (Rows{{status, "ITEM", "Item", "4", "61"},
                                           {status, "SPARE", "Spare", booked ? "2" : "0", booked ? "62" : "0"}}));
}
