// Inter-branch transfer in end to end, and the whole cycle: branch 001 (A)
// requests, branch 002 (B) sends, A receives.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "support/CrashAtCommit.h"
#include "support/SecondBranch.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

using qtest::SecondBranch;
using qtest::ServerFixture;

namespace {

// Opens the database at path and turns each row into one string, with the fields joined by "|". An
// empty field still leaves its separator, e.g. "002|W1|6|4|" ends with an empty LastInvoiceNo.
std::vector<std::string> Rows(const std::string& path, const std::string& sql) {
  auto db = qtest::OpenDb(path);
  auto rs = db->Query(sql);
  std::vector<std::string> rows;
  for (rs.First(); !rs.Eof(); rs.Next()) {
    std::string row;
    for (int c = 0; c < rs.FieldCount(); ++c) row += (c ? "|" : "") + rs.FieldAt(c).AsString();
    rows.push_back(row);
  }
  return rows;
}

// A's own receiving document, as A authorised it.
void SeedBranchReceipt(ServerFixture& f) {
  // Status "9", the Auth stamps and AP 100 are what the cycle test expects to find on HQ's STKIBI
  // header after the receipt.
  f.Branch(
      "INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, AuthDate, AuthTime, AuthUser, AuthMacID, AP, Status) "
      "VALUES ('01','001','STKIBI',61,'2024/03/08','10:11:12','ANNA','MAC-A',100,'9')");
}

// Returns the trigger's id, which Status and Message take to read how the cycle ended.
int64_t Receive(ServerFixture& f) {
  return f.AddTrigger("STKIBI", {{"DocNo", "61"}, {"CreateUser", "ANNA"}, {"CreateMacID", "MAC-A"}});
}

// B's balance row (002) sorts after A's (001), so the order of the expected strings is fixed.
const char* kBalances =
    "SELECT Branch, WH, Onhand, Intransit, LastInvoiceNo FROM STKBalance WHERE StockCode = 'ITEM' ORDER BY Branch";

// The receiving document B's transfer out left at HQ ("8"), the request A's
// copy holds, the item at A and the stock in B's transit.
void SeedHqReceipt(ServerFixture& f, const std::string& captureType = "r") {
  // HQ state that the cycle test builds through real transfers, seeded directly: B's W1 holds 6 on
  // hand and 4 in transit. The default captureType "r" makes the line a request line; the "no
  // request line for an R line" case depends on that.
  f.Hq(
      "INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, TranDate, Reference, Details, TotalExcl, FromBranch, ToBranch, "
      "FromWH, ToWH, Status, AuthDate, IBTReqNo) VALUES ('01','001','STKIBI',61,'2024/03/07','REQ 5','To Main',40,"
      "'002','001','W1','W2','8','2024/03/07',5);"
      "INSERT INTO STKDocDet (CO, Branch, TxTp, DocNo, LineNo, StockCode, LinkCode, Quantity, LinkQty, Price, "
      "TotalExcl, TotalVAT, VATRate, VATCode, LastCostExcl, CaptureType, Units) VALUES ('01','001','STKIBI',61,1,"
      "'ITEM','',4,4,10,40,6,15,'S',9.5,'" +
      captureType +
      "',1);"
      "INSERT INTO STKIBTReqHdr (CO, Branch, TxTp, IBRReqNo, ToBranch, Status) VALUES "
      "('01','001','STKIRO',5,'002','O');"
      "INSERT INTO STKIBTReqDetl (CO, Branch, TxTp, IBRReqNo, StockCode, Quantity) VALUES ('01','001','STKIRO',5,"
      "'ITEM',4);"
      "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode) VALUES ('01','001','ITEM','');"
      "INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand, Intransit) VALUES ('01','002','ITEM','W1',6,4)");
}

// Opens the file with SQLite directly instead of through the fixture. If the open fails, ASSERT_EQ
// returns from this void function before the exec runs.
void Plant(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

}  // namespace

// Runs the request, the transfer out and the receipt through three triggers, each processed by its
// own cycle.
TEST(TransferCycle, RequestTransferOutAndReceipt) {
  ServerFixture f;
  // A asks B for 4.
  f.Branch(
      "INSERT INTO STKIBTReqHdr (CO, Branch, TxTp, IBRReqNo, ToBranch, Status) VALUES "
      "('01','001','STKIRO',5,'002','O');"
      "INSERT INTO STKIBTReqDetl (CO, Branch, TxTp, IBRReqNo, StockCode, Quantity) VALUES "
      "('01','001','STKIRO',5,'ITEM',4)");
  // The request must be at HQ before B's transfer out, because the transfer is checked against it
  // further down.
  const auto request = f.AddTrigger("STKIRO", {{"DocNo", "5"}});
  f.RunCycle();
  ASSERT_EQ(f.Status(request), "9");

  // B sends 4 from W1 to A's W2.
  SecondBranch b(f, "002");
  // B's transfer out, 61, is written to B's own database; its one line is captured as "R", tying
  // it to request 5.
  b.Exec(
      "INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, Reference, Details, TotalExcl, FromBranch, ToBranch, FromWH, "
      "ToWH, Status, AuthDate, IBTReqNo) VALUES ('01','002','STKIBO',61,'REQ 5','To Main',40,'002','001','W1','W2',"
      "'1','2024/03/07',5);"
      "INSERT INTO STKDocDet (CO, Branch, TxTp, DocNo, LineNo, StockCode, Quantity, LinkQty, TotalExcl, "
      "CaptureType) VALUES ('01','002','STKIBO',61,1,'ITEM',4,4,40,'R')");
  // Both branches need the item in STKMaster, and B's W1 starts with 10 on hand.
  f.Hq(
      "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, LastCostExcl, Units) VALUES "
      "('01','001','ITEM','',9.5,1),('01','002','ITEM','',9.5,1);"
      "INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand) VALUES ('01','002','ITEM','W1',10)");
  const auto out = b.AddTrigger("STKIBO", {{"DocNo", "61"}});
  b.RunCycle();
  ASSERT_EQ(b.Status(out), "9") << b.Message(out);
  // The transfer out closes B's copy of the request (STKIRI) to "C".
  EXPECT_EQ(f.HqScalar("SELECT Status FROM STKIBTReqHdr WHERE TxTp = 'STKIRI'"), "C");

  // A receives them.
  SeedBranchReceipt(f);
  const auto id = Receive(f);
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "IBT Authorisation Successfull");
  // After the receipt, A's W2 holds the 4 and B's W1 holds 6 (10 − 4); transit is 0 at both, and
  // both rows carry 61 as LastInvoiceNo.
  EXPECT_EQ(Rows(f.hqPath, kBalances), (std::vector<std::string>{"001|W2|4|0|61", "002|W1|6|0|61"}));
  // A single debit posting of 4 into W2, with reference "REQ 5", the last cost 9.5 and the
  // header's details.
  EXPECT_EQ(Rows(f.hqPath,
                 "SELECT Branch, TxTp, TranDate, AP, DocNo, RefNo, Qty, DrCr, WH, LastCostExcl, Details, "
                 "DTODate, DTOTime, DTOUser, DTOMacID, Version FROM STKTxan WHERE TxTp = 'STKIBI'"),
            std::vector<std::string>{"001|STKIBI|2024/03/08|100|61|REQ 5|4|D|W2|9.5|To Main|2024/03/07|09:05:03|ANNA|"
                                     "MAC-A|1.0.0"});
  EXPECT_EQ(Rows(f.hqPath,
                 "SELECT Status, AuthDate, AuthTime, AuthUser, AuthMacID, AP, Version FROM STKDocHdr "
                 "WHERE TxTp = 'STKIBI'"),
            std::vector<std::string>{"9|2024/03/08|10:11:12|ANNA|MAC-A|100|1.0.0"});
  // A's request line records the 4 received and the document 61, and its header is closed to "C".
  EXPECT_EQ(Rows(f.hqPath, "SELECT IBTQty, IBTNo FROM STKIBTReqDetl WHERE TxTp = 'STKIRO'"),
            std::vector<std::string>{"4|61"});
  EXPECT_EQ(f.HqScalar("SELECT Status FROM STKIBTReqHdr WHERE TxTp = 'STKIRO'"), "C");
  // B is told of the receipt through a STKIBA trigger for document 61.
  EXPECT_EQ(Rows(f.hqPath, "SELECT Branch, DocNo FROM SvrTrig WHERE TxTp = 'STKIBA'"),
            std::vector<std::string>{"002|61"});
  // The branch's own receiving document is read, never written.
  EXPECT_EQ(f.BranchScalar("SELECT Status FROM STKDocHdr"), "9");

  // Sent again: reported, nothing posted twice.
  const auto again = Receive(f);
  // The second delivery reports success ("9") with an already-processed message rather than
  // refusing.
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.Message(again),
            "[SysSTKIBI - stkibi_IsProcessed] StkTxan Already Exists - Document Already Processed Successfully");
  qtest::ExpectRedeliveryChangesNothing(f, id);
}

// The same receipt runs once with the period open and once closed; only the open run may post.
TEST(TransferIn, TheLedgerPostsInTheReceiptsTransaction) {
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "period open" : "period closed");
    ServerFixture f;
    SeedHqReceipt(f);
    SeedBranchReceipt(f);
    // Links STKIBI to a debit on 1500 and a credit on 1510, and seeds the number used for the GL
    // trace.
    f.Hq(std::string("UPDATE SysAP SET APActive = 'Y', APOpen = '") + (open ? "Y" : "N") + "';" +
         "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1500,'Stock'),('01',1510,'In transit');"
         "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
         "('01','STKIBI',1500,'D','I'),('01','STKIBI',1510,'C','E');"
         "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',70)");
    // This flag is set in both tests here that post the receipt to the ledger.
    f.ctx.ParamTables.par_CO[20] = "Y";
    const auto id = Receive(f);
    f.RunCycle();
    if (open) {
      EXPECT_EQ(f.Status(id), "9") << f.Message(id);
      // Both sides post 40, the receipt's TotalExcl (4 × 10), carrying document 61 and the
      // reference "REQ 5".
      EXPECT_EQ(Rows(f.hqPath,
                     "SELECT GLAccNo, DrCr, Amount, DocNo, Ref1, Ref2, DocTxTp FROM GLGAccTxans "
                     "ORDER BY GLAccNo"),
                (std::vector<std::string>{"1500|D|40|61|61|REQ 5|STKIBI", "1510|C|40|61|61|REQ 5|STKIBI"}));
    } else {
      EXPECT_EQ(f.Status(id), "5");
      // rfind(prefix, 0) == 0 checks that the message starts with the prefix.
      EXPECT_EQ(f.Message(id).rfind("[SysSTKIBI - stkibi_PostGL] Error Posting GL Txans: ", 0), 0u) << f.Message(id);
      // A closed period rolls back the whole receipt: no stock posting, no GL rows, no trigger.
      // B's balance keeps its 4 in transit, and HQ's header stays "8".
      EXPECT_EQ(f.HqCount("STKTxan") + f.HqCount("GLGAccTxans") + f.HqCount("SvrTrig"), 0);
      EXPECT_EQ(Rows(f.hqPath, kBalances), std::vector<std::string>{"002|W1|6|4|"});
      EXPECT_EQ(f.HqScalar("SELECT Status FROM STKDocHdr"), "8");
    }
  }
}

TEST(TransferIn, WhatStopsTheReceiptPostsNothing) {
  // Each case can change HQ, the branch, or plant a failing trigger at HQ; an empty string skips
  // that step.
  struct Case {
    const char* name;
    const char* hqSql;
    const char* branchSql;
    const char* plant;  // a trigger planted at HQ
    std::string message;
  };
  // The planted trigger lets the reads succeed and aborts the first STKTxan insert, so the failure
  // happens inside the receipt's transaction.
  const Case cases[] = {
      {"no HQ receiving document", "DELETE FROM STKDocHdr", "", "", "NO STKDocHdr Record Found"},
      {"no branch receiving document", "", "DELETE FROM STKDocHdr", "",
       "NO Source STKDocHdr Record Found : [01/001]-[STKIBI] : 61"},
      {"item not at the receiving branch", "DELETE FROM STKMaster", "", "",
       "Stock Code NOT FOUND at HQ Branch: 001ITEM - "},
      {"no request line for an R line", "DELETE FROM STKIBTReqDetl", "", "",
       "[SysSTKIBI - stkibi_UpdateRequest] Request Line NOT FOUND : Request 5 - ITEM/"},
      {"the receipt's transaction fails", "", "",
       "CREATE TRIGGER planted BEFORE INSERT ON STKTxan BEGIN SELECT RAISE(ABORT, 'planted failure'); END",
       "[SysSTKIBI - stkibi_PostDocument] Error Posting the Receipt - "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    SeedHqReceipt(f);
    SeedBranchReceipt(f);
    // *c.hqSql is '\0' for an empty string, so the step is skipped.
    if (*c.hqSql) f.Hq(c.hqSql);
    if (*c.branchSql) f.Branch(c.branchSql);
    if (*c.plant) Plant(f.hqPath, c.plant);
    const auto id = Receive(f);
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    // Compared by prefix, because several of these messages end with further detail.
    EXPECT_EQ(f.Message(id).substr(0, c.message.size()), c.message) << f.Message(id);
    EXPECT_EQ(f.HqCount("STKTxan") + f.HqCount("SvrTrig"), 0);
    // The only balance row, B's, still holds 4 in transit, so no stock moved.
    EXPECT_EQ(f.HqScalar("SELECT group_concat(Intransit) FROM STKBalance"), "4.0");
    // No request line records a received quantity.
    EXPECT_EQ(f.HqCount("STKIBTReqDetl", "IBTQty <> 0"), 0);
  }
}

TEST(TransferIn, ALeadingBlankIsNoRequestLine) {
  ServerFixture f;
  // A " R" line is not matched to a request line: the receipt succeeds, but no IBTQty is booked
  // and the request header ends at "P".
  SeedHqReceipt(f, " R");
  SeedBranchReceipt(f);
  const auto id = Receive(f);
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqCount("STKIBTReqDetl", "IBTQty <> 0"), 0);
  EXPECT_EQ(f.HqScalar("SELECT Status FROM STKIBTReqHdr"), "P");
}

// A request whose one line a transfer over-fills stays "O", so its header no
// longer tells whether anything was booked against it: the request sent again
// must still keep what the transfer and the receipt booked on HQ's copies,
// while a copy nothing was booked on follows the branch.
TEST(TransferCycle, ARequestSentAgainKeepsWhatAnOverFillingTransferBooked) {
  ServerFixture f;
  f.Branch(
      "INSERT INTO STKIBTReqHdr (CO, Branch, TxTp, IBRReqNo, ToBranch, Status) VALUES "
      "('01','001','STKIRO',5,'002','O');"
      "INSERT INTO STKIBTReqDetl (CO, Branch, TxTp, IBRReqNo, StockCode, Description1, Quantity) VALUES "
      "('01','001','STKIRO',5,'ITEM','Item',4)");
  const auto request = f.AddTrigger("STKIRO", {{"DocNo", "5"}});
  f.RunCycle();
  ASSERT_EQ(f.Status(request), "9");

  // B sends 6 where 4 were asked for.
  SecondBranch b(f, "002");
  // The transfer sends 6 against the 4 asked for, so the line is over-filled and the request
  // header stays "O".
  b.Exec(
      "INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, Reference, Details, TotalExcl, FromBranch, ToBranch, FromWH, "
      "ToWH, Status, AuthDate, IBTReqNo) VALUES ('01','002','STKIBO',61,'REQ 5','To Main',60,'002','001','W1','W2',"
      "'1','2024/03/07',5);"
      "INSERT INTO STKDocDet (CO, Branch, TxTp, DocNo, LineNo, StockCode, Quantity, LinkQty, TotalExcl, "
      "CaptureType) VALUES ('01','002','STKIBO',61,1,'ITEM',6,6,60,'R')");
  f.Hq(
      "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, LastCostExcl, Units) VALUES "
      "('01','001','ITEM','',9.5,1),('01','002','ITEM','',9.5,1);"
      "INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand) VALUES ('01','002','ITEM','W1',10)");
  const auto out = b.AddTrigger("STKIBO", {{"DocNo", "61"}});
  b.RunCycle();
  ASSERT_EQ(b.Status(out), "9") << b.Message(out);
  const char* kRequest =
      "SELECT h.Branch, h.TxTp, h.Status, d.Description1, d.Quantity, d.IBTQty, d.IBTNo FROM STKIBTReqHdr h "
      "JOIN STKIBTReqDetl d ON d.CO = h.CO AND d.Branch = h.Branch AND d.TxTp = h.TxTp AND d.IBRReqNo = h.IBRReqNo "
      "ORDER BY h.TxTp";
  // Ordered by TxTp, so B's STKIRI copy comes first: it records 6 from document 61, while A's
  // STKIRO copy still has 0.
  ASSERT_EQ(Rows(f.hqPath, kRequest),
            (std::vector<std::string>{"002|STKIRI|O|Item|4|6|61", "001|STKIRO|O|Item|4|0|0"}));

  // Sent again with a new description: A's copy, on which nothing has been
  // received, follows the branch; B's keeps the transfer.
  f.Branch("UPDATE STKIBTReqDetl SET Description1 = 'Item, blue'");
  const auto again = f.AddTrigger("STKIRO", {{"DocNo", "5"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  // A request sent again is accepted with this forced-success message.
  EXPECT_EQ(f.Message(again), "TxTp NOT Catered for in Service - Forced Status 9");
  EXPECT_EQ(Rows(f.hqPath, kRequest),
            (std::vector<std::string>{"002|STKIRI|O|Item|4|6|61", "001|STKIRO|O|Item, blue|4|0|0"}));
  // The resend does not add a second STKIRI trigger for B.
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'STKIRI'"), 1);
  qtest::ExpectRedeliveryChangesNothing(f, again, {"RecID"});

  // A receives the 6: its copy now carries the receipt, still "O".
  SeedBranchReceipt(f);
  const auto in = Receive(f);
  f.RunCycle();
  ASSERT_EQ(f.Status(in), "9") << f.Message(in);
  ASSERT_EQ(Rows(f.hqPath, kRequest),
            (std::vector<std::string>{"002|STKIRI|O|Item|4|6|61", "001|STKIRO|O|Item, blue|4|6|61"}));

  // Sent again once more, after B has taken its trigger: A's copy keeps the
  // receipt (and so its old description), B's is left as the transfer left
  // it, and B is not told again.
  f.Hq("UPDATE SvrTrig SET Status = '9' WHERE TxTp = 'STKIRI'");
  f.Branch("UPDATE STKIBTReqDetl SET Description1 = 'Item, red'");
  const auto late = f.AddTrigger("STKIRO", {{"DocNo", "5"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(late), "9");
  EXPECT_EQ(f.Message(late), "TxTp NOT Catered for in Service - Forced Status 9");
  EXPECT_EQ(Rows(f.hqPath, kRequest),
            (std::vector<std::string>{"002|STKIRI|O|Item|4|6|61", "001|STKIRO|O|Item, blue|4|6|61"}));
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'STKIRI'"), 1);
  qtest::ExpectRedeliveryChangesNothing(f, late, {"RecID"});

  // Once the branch's own rows carry the receipt too, the copies follow them.
  f.Branch("UPDATE STKIBTReqDetl SET IBTQty = 6, IBTNo = 61");
  const auto mirrored = f.AddTrigger("STKIRO", {{"DocNo", "5"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(mirrored), "9");
  EXPECT_EQ(Rows(f.hqPath, kRequest),
            (std::vector<std::string>{"002|STKIRI|O|Item, red|4|6|61", "001|STKIRO|O|Item, red|4|6|61"}));
}

// The server killed after any of the receipt's commits: the next delivery
// leaves HQ as one clean run does, the request's status decided from its lines.
TEST(TransferIn, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  // The helper runs the seeded receipt, stops it after each commit in turn, and compares the next
  // delivery's result with one uninterrupted run.
  qtest::ExpectCompleteAfterACrashAtEveryCommit([](ServerFixture& f) {
    // Uppercase "R" is passed explicitly, so the request line is booked in every run.
    SeedHqReceipt(f, "R");
    SeedBranchReceipt(f);
    f.Hq("UPDATE SysAP SET APActive = 'Y', APOpen = 'Y';"
         "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1500,'Stock'),('01',1510,'Transit');"
         "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
         "('01','STKIBI',1500,'D','C'),('01','STKIBI',1510,'C','C');"
         "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',70)");
    f.ctx.ParamTables.par_CO[20] = "Y";
    return qtest::CrashRun::OwnBranch(f, Receive(f));
  });
}
