// Purchase-order upload end to end: the branch's order in its ten tables, one
// server cycle, then HQ's copy and the outcome.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ServerFixture.h"
#include "support/TestDb.h"

namespace {

using Rows = std::vector<std::string>;

// The ten tables that make up one order; Counts reports them in this order.
const char* const kOrderTables[] = {"PUROrdHdr",      "PUROrdHdrClaim", "PUROrdHdrDis",   "PUROrdHdrRule",
                                    "PUROrdDet",      "PUROrdDetClaim", "PUROrdDetDis",   "PUROrdDetPrice",
                                    "PUROrdDetSizes", "PUROrdDiary"};

// The CO, Branch, Account and OrderNo values spliced into every insert, which identify order 55 of
// creditor C100 at branch 001.
const std::string kKey = "'01','001','C100',55";

struct PurOrd : qtest::ServerFixture {
  PurOrd() {
    // Order 55 has two lines, one row in each claim, discount and price table, two sizes, two
    // diary entries and no rule rows; order 56 is added so the upload must pick the right one.
    Branch("INSERT INTO PUROrdHdr (CO, Branch, Account, OrderNo, Name, Status, GRVNo, TotalExcl, TotalIncl, "
           "DetailLines, DTODate, DTOUser) VALUES (" + kKey + ",'O''Brien Supplies','O',0,12.5,14.375,2,"
           "'2024/03/01','ANNA');"
           "INSERT INTO PUROrdDet (CO, Branch, Account, OrderNo, LineNo, StockCode, Quantity, RecvQty, PriceIncl, Units) "
           "VALUES (" + kKey + ",1,'A1',3,0,12.5,6), (" + kKey + ",2,'B2',1,0,4,1);"
           "INSERT INTO PUROrdHdrClaim (CO, Branch, Account, OrderNo, ClaimCode, AmountExcl) VALUES (" + kKey + ",'CL',2);"
           "INSERT INTO PUROrdHdrDis (CO, Branch, Account, OrderNo, SequenceNo, Discount) VALUES (" + kKey + ",1,5);"
           "INSERT INTO PUROrdDetClaim (CO, Branch, Account, OrderNo, LineNo, ClaimCode) VALUES (" + kKey + ",1,'CL');"
           "INSERT INTO PUROrdDetDis (CO, Branch, Account, OrderNo, LineNo, SequenceNo) VALUES (" + kKey + ",1,1);"
           "INSERT INTO PUROrdDetPrice (CO, Branch, Account, OrderNo, LineNo, PriceCode, Excl) VALUES (" + kKey +
           ",1,'R',20);"
           "INSERT INTO PUROrdDetSizes (CO, Branch, Account, OrderNo, LineNo, Seq, SizeCode, Quantity) VALUES (" + kKey +
           ",1,1,'S',1), (" + kKey + ",1,2,'M',2);"
           "INSERT INTO PUROrdDiary (CO, Branch, Account, OrderNo, Details) VALUES (" + kKey + ",'first'), (" + kKey +
           ",'second');"
           // another order of the creditor, never asked for
           "INSERT INTO PUROrdHdr (CO, Branch, Account, OrderNo) VALUES ('01','001','C100',56)");
  }
  // Queues a PURORD trigger for creditor C100 and the given order number, runs one server cycle,
  // and returns the trigger id.
  int64_t Upload(const std::string& orderNo = "55") {
    const auto id = AddTrigger("PURORD", {{"Account", "C100"}, {"DocNo", orderNo}});
    RunCycle();
    return id;
  }
  // Flattens each HQ row into its fields joined by "|".
  Rows HqLines(const std::string& sql) const {
    auto db = qtest::OpenDb(hqPath);
    auto rs = db->Query(sql);
    Rows rows;
    for (rs.First(); !rs.Eof(); rs.Next()) {
      std::string row;
      for (int c = 0; c < rs.FieldCount(); ++c) row += (c ? "|" : "") + rs.FieldAt(c).AsString();
      rows.push_back(row);
    }
    return rows;
  }
  // Every order table's rows at HQ, as "table:count".
  Rows Counts() const {
    Rows out;
    // HqCount comes from the server fixture and counts the rows of one HQ table.
    for (const char* table : kOrderTables) out.push_back(std::string(table) + ":" + std::to_string(HqCount(table)));
    return out;
  }
};

TEST(PurchaseOrder, AnUploadCopiesTheOrderAndASecondOneReplacesIt) {
  PurOrd f;
  const auto first = f.Upload();
  EXPECT_EQ(f.Status(first), "9") << f.Message(first);
  EXPECT_EQ(f.Message(first), "Transaction Successfull");
  // Every table is copied, though the branch's two diary entries arrive as one row, and no rule
  // rows arrive because the branch has none.
  EXPECT_EQ(f.Counts(), Rows({"PUROrdHdr:1", "PUROrdHdrClaim:1", "PUROrdHdrDis:1", "PUROrdHdrRule:0", "PUROrdDet:2",
                              "PUROrdDetClaim:1", "PUROrdDetDis:1", "PUROrdDetPrice:1", "PUROrdDetSizes:2",
                              "PUROrdDiary:1"}));
  // The doubled quote in the branch insert arrives as a single apostrophe.
  EXPECT_EQ(f.HqScalar("SELECT Name || '|' || TotalExcl || '|' || DTOUser || '|' || DTODate FROM PUROrdHdr"),
            "O'Brien Supplies|12.5|ANNA|2024/03/01");
  EXPECT_EQ(f.HqScalar("SELECT Details FROM PUROrdDiary"), "first");
  // The quantity reads back as "3.0" while the price reads back as "12.5".
  EXPECT_EQ(f.HqScalar("SELECT Quantity || '|' || PriceIncl || '|' || Units FROM PUROrdDet WHERE LineNo = 1"),
            "3.0|12.5|6");

  // HQ's GRV authorisation marks the order received; the branch then changes it.
  f.Hq("UPDATE PUROrdHdr SET Status = 'G', GRVNo = 901; UPDATE PUROrdDet SET RecvQty = 3");
  f.Branch("DELETE FROM PUROrdDet WHERE LineNo = 2; UPDATE PUROrdDet SET Quantity = 4;"
           "INSERT INTO PUROrdHdrRule (CO, Branch, Account, OrderNo, PurCardRule, LeadDays) VALUES (" + kKey +
           ",'R1',7), (" + kKey + ",'R2',8)");
  const auto second = f.Upload();
  EXPECT_EQ(f.Status(second), "9") << f.Message(second);
  EXPECT_EQ(f.HqLines("SELECT LineNo, Quantity, RecvQty FROM PUROrdDet"), Rows({"1|4|0"}));
  // HQ's own Status 'G' and GRVNo 901 go back to the branch's 'O' and 0.
  EXPECT_EQ(f.HqScalar("SELECT Status || '|' || GRVNo FROM PUROrdHdr"), "O|0");
  EXPECT_EQ(f.HqScalar("SELECT PurCardRule FROM PUROrdHdrRule"), "R1");
  // Two rule rows at the branch give a single rule row at HQ, the R1 row.
  EXPECT_EQ(f.HqCount("PUROrdHdrRule"), 1);
  EXPECT_EQ(f.HqCount("PUROrdDiary"), 1);

  qtest::ExpectRedeliveryChangesNothing(f, second, {"RecID"});  // the order is replaced whole
  const auto again = f.Upload();  // the same order sent again changes nothing
  EXPECT_EQ(f.Status(again), "9");
  // After the repeat upload every table has the same count as after the second one.
  EXPECT_EQ(f.Counts(), Rows({"PUROrdHdr:1", "PUROrdHdrClaim:1", "PUROrdHdrDis:1", "PUROrdHdrRule:1", "PUROrdDet:1",
                              "PUROrdDetClaim:1", "PUROrdDetDis:1", "PUROrdDetPrice:1", "PUROrdDetSizes:2",
                              "PUROrdDiary:1"}));
}

TEST(PurchaseOrder, MissingHeaderOrLinesLeaveHqUntouched) {
  PurOrd f;
  f.Upload();
  const auto before = f.Counts();
  // With the header still present but no lines, the upload fails on the missing lines.
  f.Branch("DELETE FROM PUROrdDet");
  const auto noLines = f.Upload();
  EXPECT_EQ(f.Status(noLines), "5");
  EXPECT_EQ(f.Message(noLines), "Order HAS NO Detail Lines : 55");
  EXPECT_EQ(f.Counts(), before);
  // The lines are still gone, and the header's message is the one reported, so the header is
  // checked first.
  f.Branch("DELETE FROM PUROrdHdr");
  const auto noHeader = f.Upload();
  EXPECT_EQ(f.Status(noHeader), "5");
  EXPECT_EQ(f.Message(noHeader), "Order NOT FOUND on Source Tables : 55");
  EXPECT_EQ(f.Counts(), before);
  // ui.Logged checks that the upload's own log line also names the order.
  EXPECT_TRUE(f.ui.Logged("Error Uploading Order : 55"));
}

TEST(PurchaseOrder, FailuresKeepTheEarlierCopyAndNameTheCause) {
  PurOrd f;
  f.Upload();
  const auto before = f.Counts();
  // A change that any successful write would show at HQ.
  f.Branch("UPDATE PUROrdDet SET Quantity = 9");

  // Renaming a sizes column at HQ makes the write fail partway through the order's tables.
  f.Hq("ALTER TABLE PUROrdDetSizes RENAME COLUMN SizeCode TO Gone");
  const auto write = f.Upload();
  EXPECT_EQ(f.Status(write), "5");
  EXPECT_EQ(f.Message(write).rfind("[SysPurOrd - spo_WriteOrder] Error Writing Order : 55 - ", 0), 0u)
      << f.Message(write);
  EXPECT_EQ(f.Counts(), before);
  // The quantity is still 3, not 9, and no count changed, so nothing of the failed write remains.
  EXPECT_EQ(f.HqScalar("SELECT MAX(Quantity) FROM PUROrdDet"), "3");
  // The column is restored so the next failure comes only from the read.
  f.Hq("ALTER TABLE PUROrdDetSizes RENAME COLUMN Gone TO SizeCode");

  // Dropping a branch table makes reading the source order fail.
  f.Branch("DROP TABLE PUROrdDiary");
  const auto read = f.Upload();
  EXPECT_EQ(f.Status(read), "5");
  EXPECT_EQ(f.Message(read).rfind("[SysUploadDoc - spo_ReadSourceDoc] Error Reading PUROrdDiary - ", 0), 0u)
      << f.Message(read);
  EXPECT_EQ(f.Counts(), before);
}

}  // namespace
