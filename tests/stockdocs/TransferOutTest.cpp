// Inter-branch transfer request and transfer out end to end: branch 001 (A)
// requests 4 of item ITEM from branch 002 (B); B sends them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "stockdocs/StkRequestRule.h"
#include "support/CrashAtCommit.h"
#include "support/SecondBranch.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

using qtest::SecondBranch;
using qtest::ServerFixture;

namespace {

// Opens its own connection to the database at path and returns one string per result row, with the
// fields in select order joined by "|"; an empty result gives an empty vector.
std::vector<std::string> Rows(const std::string& path, const std::string& sql) {
  auto db = qtest::OpenDb(path);
  auto rs = db->Query(sql);
  std::vector<std::string> rows;
  for (rs.First(); !rs.Eof(); rs.Next()) {
    std::string row;
    // The separator goes only before fields after the first, so the fields "001", "STKIRO" and 5
    // give "001|STKIRO|5".
    for (int c = 0; c < rs.FieldCount(); ++c) row += (c ? "|" : "") + rs.FieldAt(c).AsString();
    rows.push_back(row);
  }
  return rows;
}

// The message the tests expect on a request trigger (STKIRO) that ends with status "9".
const char* kForced = "TxTp NOT Catered for in Service - Forced Status 9";

// A's request 5 for 4 of ITEM (and 2 of SPARE) from B.
void SeedRequest(ServerFixture& f) {
  f.Branch(
      "INSERT INTO STKIBTReqHdr (CO, Branch, TxTp, IBRReqNo, TranDate, ToBranch, Status, DTOUser, Reference, "
      "ToWH, FromBranch, FromWH) VALUES ('01','001','STKIRO',5,'2024/03/06','002','O','ANNA','urgent','W2',"
      "'001','W1');"
      "INSERT INTO STKIBTReqDetl (CO, Branch, TxTp, IBRReqNo, StockCode, LinkCode, Description1, Quantity, "
      "Onhand, BROnhand) VALUES ('01','001','STKIRO',5,'ITEM','','Item',4,1,10),"
      "('01','001','STKIRO',5,'SPARE','','Spare',2,0,3)");
}

// B's transfer out 61 to A filling request 5: one "R" line of 4 ITEM.
struct Sender {
  // The transfer document goes into branch 002's own database through b, with IBTReqNo 5 tying it
  // to the seeded request. HQ gets the item under the receiving branch 001 and B's balance of 10
  // at W1, which is the stock the transfer draws from.
  explicit Sender(ServerFixture& f) : b(f, "002") {
    b.Exec(
        "INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, TranDate, Details, TotalExcl, TotalIncl, DocVAT, "
        "FromBranch, ToBranch, FromWH, ToWH, Status, Notes, AP, IBTReqNo) VALUES ('01','002','STKIBO',61,"
        "'2024/03/07','To Main Street',40,46,6,'002','001','W1','W2','3','note',100,5)");
    f.Hq(
        "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode) VALUES ('01','001','ITEM','');"
        "INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand) VALUES ('01','002','ITEM','W1',10)");
  }
  // Adds one detail row with qty as both Quantity and LinkQty. CaptureType "R" is the default.
  // Blank is used for transfers the branch booked itself, and "X" for the refused line in the
  // second TransferOut test.
  void Line(int lineNo, const std::string& stockCode, double qty, const std::string& captureType = "R") {
    b.Exec(
        "INSERT INTO STKDocDet (CO, Branch, TxTp, DocNo, LineNo, StockCode, LinkCode, Quantity, LinkQty, "
        "CaptureType, RecvQty, Status, SizeItem) VALUES ('01','002','STKIBO',61," +
        std::to_string(lineNo) + ",'" + stockCode + "',''," + std::to_string(qty) + "," + std::to_string(qty) + ",'" +
        captureType + "',1,'A','N')");
  }
  int64_t Send() { return b.AddTrigger("STKIBO", {{"DocNo", "61"}, {"Text1", "t1"}}); }
  SecondBranch b;
};

// HQ's B balance of ITEM as "Onhand/Intransit". Sending 4 of 10 gives "6.0/4.0"; the REAL columns
// print with ".0".
std::string Balance(const ServerFixture& f) {
  return f.HqScalar("SELECT Onhand || '/' || Intransit FROM STKBalance WHERE Branch = '002' AND StockCode = 'ITEM'");
}

}  // namespace

TEST(TransferRequest, TheRequestReachesHqWithTheSupplyingBranchsCopyAndTrigger) {
  ServerFixture f;
  SeedRequest(f);
  // A's trigger for the request; HQ is expected to copy it for the supplying branch and notify B.
  const auto id = f.AddTrigger("STKIRO", {{"DocNo", "5"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), kForced);
  // HQ keeps A's STKIRO copy and adds B's STKIRI copy under branch 002, stamped HQSVR, with the
  // same number, status and reference.
  EXPECT_EQ(Rows(f.hqPath,
                 "SELECT Branch, TxTp, IBRReqNo, ToBranch, Status, DTOUser, Reference FROM STKIBTReqHdr "
                 "ORDER BY RecID"),
            (std::vector<std::string>{"001|STKIRO|5|002|O|ANNA|urgent", "002|STKIRI|5|002|O|HQSVR|urgent"}));
  EXPECT_EQ(Rows(f.hqPath, "SELECT Branch, TxTp, StockCode, Quantity, BROnhand FROM STKIBTReqDetl ORDER BY RecID"),
            (std::vector<std::string>{"001|STKIRO|ITEM|4|10", "001|STKIRO|SPARE|2|3", "002|STKIRI|ITEM|4|10",
                                      "002|STKIRI|SPARE|2|3"}));
  // One trigger at status "0" is queued for branch 002 under STKIRI, telling the supplier of the
  // request.
  EXPECT_EQ(Rows(f.hqPath, "SELECT Status, Branch, TxTp, DocNo FROM SvrTrig"),
            std::vector<std::string>{"0|002|STKIRI|5"});

  // Sent again after the branch dropped a line: A's copy follows it, B's copy
  // and trigger stay single.
  f.Branch("DELETE FROM STKIBTReqDetl WHERE StockCode = 'SPARE'");
  // After SPARE is dropped at the branch, the resend must rewrite A's copy to match while B's copy
  // and its trigger stay single.
  const auto again = f.AddTrigger("STKIRO", {{"DocNo", "5"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(Rows(f.hqPath, "SELECT Branch || ':' || StockCode FROM STKIBTReqDetl ORDER BY Branch, StockCode"),
            (std::vector<std::string>{"001:ITEM", "002:ITEM"}));
  EXPECT_EQ(f.HqCount("STKIBTReqHdr"), 2);
  EXPECT_EQ(f.HqCount("SvrTrig"), 1);
  // RecID is left out of the comparison because the copies are written afresh on each delivery.
  qtest::ExpectRedeliveryChangesNothing(f, again, {"RecID"});

  // Once a transfer has been booked against the copies they are left as they are.
  f.Hq("UPDATE STKIBTReqHdr SET Status = 'P'; UPDATE STKIBTReqDetl SET IBTQty = 1");
  f.Branch("UPDATE STKIBTReqDetl SET Quantity = 9");
  const auto late = f.AddTrigger("STKIRO", {{"DocNo", "5"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(late), "9");
  EXPECT_EQ(Rows(f.hqPath, "SELECT Quantity || '/' || IBTQty FROM STKIBTReqDetl"),
            (std::vector<std::string>{"4.0/1.0", "4.0/1.0"}));
}

// The server killed after the requester's copy or the supplier's copy with
// its trigger: the next delivery leaves HQ as one clean run does, the
// supplying branch told once. Sent first, and sent again after the branch
// dropped a line.
TEST(TransferRequest, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  // Each pass crashes the server after every commit in turn. The "sent again" pass first runs a
  // complete delivery and drops SPARE, so it is the resend that gets crashed.
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "sent again" : "sent first");
    qtest::ExpectCompleteAfterACrashAtEveryCommit([&](ServerFixture& f) {
      SeedRequest(f);
      if (again) {
        f.AddTrigger("STKIRO", {{"DocNo", "5"}});
        f.RunCycle();
        f.Branch("DELETE FROM STKIBTReqDetl WHERE StockCode = 'SPARE'");
      }
      // The crash run works on the fixture's own branch database with the trigger just added.
      return qtest::CrashRun::OwnBranch(f, f.AddTrigger("STKIRO", {{"DocNo", "5"}}));
    });
  }
}

TEST(TransferRequest, ARequestWithoutLinesEndsFive) {
  ServerFixture f;
  SeedRequest(f);
  f.Branch("DELETE FROM STKIBTReqDetl");
  const auto id = f.AddTrigger("STKIRO", {{"DocNo", "5"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "NO Source STKIBTReqDetl Records Found :[01/001]-[STKIRO] : 5");
  EXPECT_EQ(f.HqCount("STKIBTReqHdr"), 0);
}

// B fills A's request and expects both copies of the request, B's balance, the receipt and its
// trigger to change together.
TEST(TransferOut, MovesTheStockIntoTransitFillsTheRequestAndQueuesTheReceipt) {
  ServerFixture f;
  SeedRequest(f);
  // Puts both request copies at HQ before B sends, so the transfer has an STKIRI line to fill.
  f.AddTrigger("STKIRO", {{"DocNo", "5"}});
  f.RunCycle();
  Sender s(f);
  s.Line(1, "ITEM", 4);
  // Parameter 232 is seeded for branch 002 with surrounding spaces; the expectations below hold
  // with it in place.
  f.Hq(
      "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES "
      "('01','002','STK','',232,' Y ')");
  const auto id = s.Send();
  s.b.RunCycle();
  EXPECT_EQ(s.b.Status(id), "9");
  EXPECT_EQ(s.b.Message(id), "Inter-Branch Transfer Successful (STKIBO and STKIBI)");
  // The 4 sent leave 10 - 4 = 6 on hand, and the 4 become in transit.
  EXPECT_EQ(Balance(f), "6.0/4.0");
  EXPECT_EQ(Rows(f.hqPath, "SELECT StockCode, IBTQty, IBTNo FROM STKIBTReqDetl WHERE TxTp = 'STKIRI' ORDER BY RecID"),
            (std::vector<std::string>{"ITEM|4|61", "SPARE|0|0"}));
  EXPECT_EQ(f.HqScalar("SELECT Status FROM STKIBTReqHdr WHERE TxTp = 'STKIRI'"), "P");
  // The receiving document for A, "8", its lines' received quantity preset.
  EXPECT_EQ(Rows(f.hqPath,
                 "SELECT Branch, Status, FromBranch, ToBranch, IBTReqNo, Notes FROM STKDocHdr "
                 "WHERE TxTp = 'STKIBI'"),
            std::vector<std::string>{"001|8|002|001|5|"});
  // The receipt line carries RecvQty 4 from the quantity sent, not the RecvQty 1 that Sender::Line
  // wrote.
  EXPECT_EQ(Rows(f.hqPath, "SELECT Branch, StockCode, RecvQty, Status, SizeItem FROM STKDocDet WHERE TxTp = 'STKIBI'"),
            std::vector<std::string>{"001|ITEM|4|A|"});
  EXPECT_EQ(Rows(f.hqPath, "SELECT Branch, TxTp, DocNo, Text1 FROM SvrTrig WHERE TxTp = 'STKIBI'"),
            std::vector<std::string>{"001|STKIBI|61|t1"});
  // The sent document is ended "9" both at HQ and, once written back, at branch 002.
  EXPECT_EQ(f.HqScalar("SELECT Status FROM STKDocHdr WHERE TxTp = 'STKIBO'"), "9");
  EXPECT_EQ(s.b.Scalar("SELECT Status FROM STKDocHdr"), "9");

  // Sent again: nothing moves a second time.
  const auto again = s.Send();
  s.b.RunCycle();
  EXPECT_EQ(s.b.Status(again), "9");
  EXPECT_EQ(s.b.Message(again), "stkibo_isProcessed - Already Processed");
  EXPECT_EQ(Balance(f), "6.0/4.0");
  EXPECT_EQ(f.HqScalar("SELECT IBTQty FROM STKIBTReqDetl WHERE TxTp = 'STKIRI' AND StockCode = 'ITEM'"), "4");
  EXPECT_EQ(f.HqCount("STKDocHdr", "TxTp = 'STKIBI'"), 1);
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'STKIBI'"), 1);
  EXPECT_EQ(f.HqScalar("SELECT Status FROM STKDocHdr WHERE TxTp = 'STKIBO'"), "9");
}

TEST(TransferOut, ARefusedBalanceRowChangesNothingButTheStatuses) {
  ServerFixture f;
  SeedRequest(f);
  f.AddTrigger("STKIRO", {{"DocNo", "5"}});
  f.RunCycle();
  Sender s(f);
  s.Line(1, "ITEM", 4);
  s.Line(2, "", 1);  // no stock code: the balance row is refused
  s.Line(3, "", 2, "X");
  // A blank-code master row at 001, so the line without a stock code is stopped at the balance row
  // rather than earlier.
  f.Hq("INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode) VALUES ('01','001','','')");
  const auto id = s.Send();
  s.b.RunCycle();
  // One refused line ends the whole document "5" and nothing moves: balance 10/0, no fill, request
  // still 'O', no receipt.
  EXPECT_EQ(s.b.Status(id), "5");
  EXPECT_EQ(s.b.Message(id), "[stkibo_Process_Doc] Error Processing IBO Detail Records");
  EXPECT_EQ(Balance(f), "10.0/0.0");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(IBTQty) FROM STKIBTReqDetl WHERE TxTp = 'STKIRI'"), "0.0,0.0");
  EXPECT_EQ(f.HqScalar("SELECT Status FROM STKIBTReqHdr WHERE TxTp = 'STKIRI'"), "O");
  EXPECT_EQ(f.HqCount("STKDocHdr", "TxTp = 'STKIBI'"), 0);
  EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'STKIBI'"), 0);
  for (const auto& path : {f.hqPath, s.b.path}) {
    EXPECT_EQ(qtest::Scalar(path, "SELECT Status FROM STKDocHdr WHERE TxTp = 'STKIBO'"), "5");
    EXPECT_EQ(Rows(path, "SELECT LineNo || ':' || Status FROM STKDocDet WHERE TxTp = 'STKIBO' ORDER BY LineNo"),
              (std::vector<std::string>{"1:A", "2:4", "3:4"}));
  }
}

// The branch booked the stock itself (its stock transactions came with the
// document): HQ adds the receiving document and, when the company posts it,
// the ledger, once.
TEST(TransferOut, ABookedTransferGetsItsReceiptAndLedgerOnce) {
  for (const std::string param20 : {"Y", "y"}) {
    SCOPED_TRACE("company parameter 20 " + param20);
    ServerFixture f;
    Sender s(f);
    s.Line(1, "ITEM", 4, "");
    // A branch stock transaction for document 61 marks the stock as already moved, so HQ's balance
    // stays 10/0 below.
    s.b.Exec(
        "INSERT INTO STKTxan (CO, Branch, StockCode, TxTp, DocNo, Qty) VALUES ('01','002','ITEM','STKIBO','61',4)");
    // Opens the ledger for the run: STKIBO debits 1510 and credits 1500 for amount type 'C'. The
    // trace counter starts at 70.
    f.Hq(
        "UPDATE SysAP SET APActive = 'Y', APOpen = 'Y';"
        "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1500,'Stock'),('01',1510,'In transit');"
        "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
        "('01','STKIBO',1510,'D','C'),('01','STKIBO',1500,'C','C');"
        "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',70)");
    f.ctx.ParamTables.par_CO[20] = param20;
    // Both sends report "already processed" because of the branch's own transaction. The receipt,
    // its trigger and any ledger still appear only once over the two runs.
    for (int run = 0; run < 2; ++run) {
      const auto id = s.Send();
      s.b.RunCycle();
      EXPECT_EQ(s.b.Status(id), "9");
      EXPECT_EQ(s.b.Message(id), "stkibo_isProcessed - Already Processed");
    }
    EXPECT_EQ(Balance(f), "10.0/0.0");
    EXPECT_EQ(f.HqCount("STKDocHdr", "TxTp = 'STKIBI'"), 1);
    EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'STKIBI'"), 1);
    // Each leg carries 40, the document's TotalExcl, not the 46 including VAT.
    const std::vector<std::string> ledger = {"1500|C|40|61|STKIBO", "1510|D|40|61|STKIBO"};
    EXPECT_EQ(Rows(f.hqPath, "SELECT GLAccNo, DrCr, Amount, DocNo, DocTxTp FROM GLGAccTxans ORDER BY RecID"),
              param20 == "Y" ? ledger : std::vector<std::string>{});
    EXPECT_EQ(s.b.Scalar("SELECT Status FROM STKDocHdr"), "9");
  }
}

// The sending branch served by the fixture itself, so a lost write-back can be
// replayed: nothing moves, fills, closes or is queued twice.
TEST(TransferOut, RunTwiceChangesNothing) {
  // The fixture's own branch 001 sends here, so a redelivery can replay the write-back. HQ gets an
  // STKIRI copy under 001 and 001's balance of 10 directly, without SeedRequest.
  ServerFixture f;
  f.Hq("INSERT INTO STKIBTReqHdr (CO, Branch, TxTp, IBRReqNo, ToBranch, Status) VALUES ('01','001','STKIRI',5,"
       "'001','O');"
       "INSERT INTO STKIBTReqDetl (CO, Branch, TxTp, IBRReqNo, StockCode, Quantity) VALUES "
       "('01','001','STKIRI',5,'ITEM',4);"
       "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode) VALUES ('01','002','ITEM','');"
       "INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand) VALUES ('01','001','ITEM','W1',10)");
  f.Branch("INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, FromBranch, ToBranch, FromWH, ToWH, Status, IBTReqNo) "
           "VALUES ('01','001','STKIBO',62,'001','002','W1','W2','3',5);"
           "INSERT INTO STKDocDet (CO, Branch, TxTp, DocNo, LineNo, StockCode, Quantity, LinkQty, CaptureType) "
           "VALUES ('01','001','STKIBO',62,1,'ITEM',4,4,'R')");
  const auto id = f.AddTrigger("STKIBO", {{"DocNo", "62"}});
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqScalar("SELECT Onhand || '/' || Intransit FROM STKBalance"), "6.0/4.0");
  // All 4 requested are filled by the 4 sent, so the request closes with "C" rather than "P".
  EXPECT_EQ(f.HqScalar("SELECT Status FROM STKIBTReqHdr"), "C");
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
}

// Each case is a list of number pairs and the status StkRequestRule::RequestStatus must return for
// it; an empty list gives "O".
TEST(TransferRequestRule, ShortFilledAndOverFilledLines) {
  struct Case {
    std::vector<std::pair<double, double>> lines;
    std::string status;
  };
  // 0.1 + 0.2 is 0.30000000000000004 in binary doubles, not 0.3, yet its case expects "C", so the
  // rule must tolerate that rounding.
  const Case cases[] = {
      {{{10, 10}, {5, 3}}, "P"}, {{{10, 10}, {5, 6}}, "C"}, {{{5, 6}}, "O"},
      {{{5, 3}, {10, 10}}, "P"}, {{{0.3, 0.1 + 0.2}}, "C"}, {{}, "O"},
  };
  for (const auto& c : cases) EXPECT_EQ(StkRequestRule::RequestStatus(c.lines), c.status);
}

// Branches 001 and 002 share their stock accounts ("000"), so the ledger of
// a transfer names "000" as its source whichever of them sent it. Each sends
// its own transfer 61, booked at the branch: each transfer's ledger is posted
// once, and sent again it is known by its own. Ledger lines written before
// they named their sender (001's transfer 62 here) count for every sender.
TEST(TransferOut, TwoStockSharingBranchesTransfersOfOneNumberEachPostTheirLedgerOnce) {
  ServerFixture f;
  SecondBranch b(f, "002");
  // SHSTK '000' makes the two branches share stock accounts. The pre-seeded 1510 leg of 25 for
  // document 62 has SourceBranch '000' and an empty Ref1, so it names no sender.
  f.Hq(
      "UPDATE SysBrShare SET SHSTK = '000';"
      "UPDATE SysAP SET APActive = 'Y', APOpen = 'Y';"
      "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1500,'Stock'),('01',1510,'In transit');"
      "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
      "('01','STKIBO',1510,'D','C'),('01','STKIBO',1500,'C','C');"
      "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',70);"
      "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode) VALUES ('01','003','ITEM',''),('01','004','ITEM','');"
      "INSERT INTO GLGAccTxans (CO, GLAccNo, GLTrace, TxTp, Amount, DrCr, SourceBranch, DocNo, DocTxTp, Ref1) "
      "VALUES ('01',1510,60,'STKIBO',25,'D','000','62','STKIBO','')");
  f.ctx.ParamTables.par_CO[20] = "Y";
  // A transfer out of the branch's own, to `to`, its stock already moved there.
  auto transfer = [](const std::string& branch, int docNo, const std::string& to, int total) {
    const std::string key = "'01','" + branch + "','STKIBO'," + std::to_string(docNo);
    return "INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, TranDate, Details, TotalExcl, TotalIncl, DocVAT, "
           "FromBranch, ToBranch, FromWH, ToWH, Status, AP) VALUES (" + key + ",'2024/03/07','Stock out'," +
           std::to_string(total) + "," + std::to_string(total) + ",0,'" + branch + "','" + to + "','W1','W2','3',100);"
           "INSERT INTO STKDocDet (CO, Branch, TxTp, DocNo, LineNo, StockCode, LinkCode, Quantity, LinkQty, "
           "CaptureType, RecvQty, Status, SizeItem) VALUES (" + key + ",1,'ITEM','',4,4,'',1,'A','N');"
           "INSERT INTO STKTxan (CO, Branch, StockCode, TxTp, DocNo, Qty) VALUES ('01','" + branch +
           "','ITEM','STKIBO','" + std::to_string(docNo) + "',4)";
  };
  // 001 sends 61 and 62; 002 sends its own 61, so the document number alone cannot tell the two
  // 61s apart.
  f.Branch(transfer("001", 61, "003", 40) + ";" + transfer("001", 62, "003", 25));
  b.Exec(transfer("002", 61, "004", 70));
  const auto first = f.AddTrigger("STKIBO", {{"DocNo", "61"}});
  const auto older = f.AddTrigger("STKIBO", {{"DocNo", "62"}});
  f.RunCycle();
  const auto second = b.AddTrigger("STKIBO", {{"DocNo", "61"}});
  b.RunCycle();
  // All three triggers end "9" as already processed, since each branch booked its own stock.
  for (const auto& [status, message] : {std::pair{f.Status(first), f.Message(first)},
                                        std::pair{f.Status(older), f.Message(older)},
                                        std::pair{b.Status(second), b.Message(second)}}) {
    EXPECT_EQ(status, "9");
    EXPECT_EQ(message, "stkibo_isProcessed - Already Processed");
  }
  // Document 62's older leg is not posted again. Each 61 gets its pair once, with Ref1 naming the
  // sender: 40 from 001 and 70 from 002.
  const std::vector<std::string> ledger = {"1510|D|25|62|", "1500|C|40|61|001", "1510|D|40|61|001",
                                           "1500|C|70|61|002", "1510|D|70|61|002"};
  const std::string legs = "SELECT GLAccNo, DrCr, Amount, DocNo, Ref1 FROM GLGAccTxans ORDER BY RecID";
  EXPECT_EQ(Rows(f.hqPath, legs), ledger);
  EXPECT_EQ(f.HqCount("STKDocHdr", "TxTp = 'STKIBI'"), 3);

  // The upload copies the document afresh each time (new RecIDs); nothing else moves.
  qtest::ExpectRedeliveryChangesNothing(f, first, {"RecID"});
  // B's document is redelivered from B's database and processed by B's cycle, while HQ is compared
  // before and after.
  qtest::ExpectRedeliveryChangesNothingAt(f, second, {"RecID"}, b.path, [&] { b.RunCycle(); });
  EXPECT_EQ(Rows(f.hqPath, legs), ledger);
}

// The server killed after any of the transfer's commits: the next delivery
// leaves HQ and both branches as one clean run does, the request's status
// decided from its lines.
TEST(TransferOut, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  // Two passes: one where HQ moves the stock, and one where branch 002 booked it and HQ posts the
  // ledger.
  for (const std::string booked : {"", "booked at the branch"}) {
    SCOPED_TRACE(booked.empty() ? "HQ moves the stock" : booked);
    qtest::ExpectCompleteAfterACrashAtEveryCommit([&](ServerFixture& f) {
      SeedRequest(f);
      f.AddTrigger("STKIRO", {{"DocNo", "5"}});
      f.RunCycle();
      // Held by shared_ptr because the CrashRun's callback keeps s, and with it the branch
      // database, alive after this lambda returns.
      auto s = std::make_shared<Sender>(f);
      s->Line(1, "ITEM", 4);
      s->Line(2, "SPARE", 2);
      // A balance and a receiving master for SPARE, so the second line can move too; the request's
      // status then follows from both lines.
      f.Hq("INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand) VALUES ('01','002','SPARE','W1',3);"
           "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode) VALUES ('01','001','SPARE','')");
      if (!booked.empty()) {
        // The branch transaction covers ITEM only, marking that stock as booked at the branch.
        s->b.Exec("INSERT INTO STKTxan (CO, Branch, StockCode, TxTp, DocNo, Qty) VALUES "
                  "('01','002','ITEM','STKIBO','61',4)");
        f.Hq("UPDATE SysAP SET APActive = 'Y', APOpen = 'Y';"
             "INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01',1500,'Stock'),('01',1510,'Transit');"
             "INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES "
             "('01','STKIBO',1510,'D','C'),('01','STKIBO',1500,'C','C');"
             "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','','GLG','GLGTRC',70)");
        f.ctx.ParamTables.par_CO[20] = "Y";
      }
      const auto id = s->Send();
      // The crash run follows B's database and trigger, and runs B's own cycle for each delivery.
      return qtest::CrashRun{s->b.path, id, [s] { s->b.RunCycle(); }};
    });
  }
}
