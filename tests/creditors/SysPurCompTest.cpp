// Price comparison upload end to end: the branch's comparison, party and item
// prices, one server cycle, then HQ's rows and the outcome.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ServerFixture.h"
#include "support/TestDb.h"

namespace {

using Rows = std::vector<std::string>;

// Seeds the branch with comparison PM1 of party P1 (header, two priced lines, the party and its
// prices) plus a second comparison, PM2, which no upload requests.
struct PurComp : qtest::ServerFixture {
  PurComp() {
    Branch("INSERT INTO PURCOMPHDR (CO, Comno, PmCode, Description, FromDate, ToDate, DTOUser) VALUES "
           "('01','P1','PM1','Winter''s prices','2024/03/01','2024/03/31','ANNA');"
           "INSERT INTO PURCOMPDET (CO, Comno, PmCode, StockCode, SellExcl, SellIncl, FromQty, ToQty, Units) VALUES "
           "('01','P1','PM1','A1',10,11.5,1,10,1), ('01','P1','PM1','B2',20,23,1,5,6);"
           "INSERT INTO PURCOMMST (CO, Comno, Name, Email) VALUES ('01','P1','Rival Store','r@example.com');"
           "INSERT INTO PURCOMSTPR (CO, Comno, StockCode, LinkCode, SellExcl, SellIncl, PriceDate) VALUES "
           "('01','P1','A1','',9.5,10.925,'2024/03/02'), ('01','P1','B2','',19,21.85,'2024/03/02');"
           // another comparison of the party, never asked for
           "INSERT INTO PURCOMPHDR (CO, Comno, PmCode) VALUES ('01','P1','PM2')");
  }
  // Queues a PURCMP trigger naming the party in DocNo and the comparison in Text1, runs one server
  // cycle and returns the trigger id that Status and Message look up.
  int64_t Upload() {
    const auto id = AddTrigger("PURCMP", {{"DocNo", "P1"}, {"Text1", "PM1"}});
    RunCycle();
    return id;
  }
  // Flattens each HQ result row into its fields joined by "|", for example "A1|11.5|1", so whole
  // tables compare as string lists.
  Rows Q(const std::string& sql) const {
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
};

TEST(PriceComparison, UploadReplacesTheComparisonAndUpsertsThePartysRows) {
  PurComp f;
  // This price exists only at HQ. It still being there after the upload shows that party prices
  // are upserted, not replaced.
  f.Hq("INSERT INTO PURCOMSTPR (CO, Comno, StockCode, LinkCode, SellExcl) VALUES ('01','P1','C3','',7)");
  const auto first = f.Upload();
  // Status "9" is the successful outcome; the failure tests below expect "5".
  EXPECT_EQ(f.Status(first), "9") << f.Message(first);
  EXPECT_EQ(f.Message(first), "Transaction Successfull");
  // Only PM1 arrives, and the doubled quote in the branch insert arrives as a single apostrophe.
  EXPECT_EQ(f.Q("SELECT PmCode, Description, DTOUser FROM PURCOMPHDR"), Rows({"PM1|Winter's prices|ANNA"}));
  EXPECT_EQ(f.Q("SELECT StockCode, SellIncl, Units FROM PURCOMPDET ORDER BY StockCode"),
            Rows({"A1|11.5|1", "B2|23|6"}));
  EXPECT_EQ(f.Q("SELECT Comno, Name FROM PURCOMMST"), Rows({"P1|Rival Store"}));
  EXPECT_EQ(f.Q("SELECT StockCode, SellExcl FROM PURCOMSTPR ORDER BY StockCode"), Rows({"A1|9.5", "B2|19", "C3|7"}));
  qtest::ExpectRedeliveryChangesNothing(f, first, {"RecID"});  // the comparison is replaced whole

  // The branch drops B2 from the comparison, reprices A1 and renames the party, so the next upload
  // shows which tables are replaced and which are updated.
  f.Branch("DELETE FROM PURCOMPDET WHERE StockCode = 'B2'; UPDATE PURCOMSTPR SET SellExcl = 8 WHERE StockCode = 'A1';"
           "UPDATE PURCOMMST SET Name = 'Rival Stores'");
  for (int run = 0; run < 2; ++run) {  // the second is a re-delivery
    const auto id = f.Upload();
    EXPECT_EQ(f.Status(id), "9") << f.Message(id);
    EXPECT_EQ(f.Q("SELECT PmCode FROM PURCOMPHDR"), Rows({"PM1"}));
    // B2 leaves the comparison's lines, yet its party price of 19 stays below because the branch
    // still holds that row.
    EXPECT_EQ(f.Q("SELECT StockCode FROM PURCOMPDET"), Rows({"A1"}));
    EXPECT_EQ(f.Q("SELECT Comno, Name FROM PURCOMMST"), Rows({"P1|Rival Stores"}));
    EXPECT_EQ(f.Q("SELECT StockCode, SellExcl FROM PURCOMSTPR ORDER BY StockCode"),
              Rows({"A1|8", "B2|19", "C3|7"}));
  }
}

TEST(PriceComparison, MissingBranchRowsLeaveHqUntouched) {
  PurComp f;
  // A first good upload gives HQ a copy, so each failing case can prove that copy is left as it
  // was.
  f.Upload();
  const auto before = f.Q("SELECT (SELECT COUNT(*) FROM PURCOMPHDR), (SELECT COUNT(*) FROM PURCOMPDET), "
                          "(SELECT COUNT(*) FROM PURCOMMST), (SELECT COUNT(*) FROM PURCOMSTPR)");
  // The deletions add up from case to case, so their order matters: with the party gone it is
  // named; with the lines gone as well they are named first; with the header gone too the header
  // is named. The header is therefore checked before the lines, and the lines before the party.
  struct Case {
    const char* remove;
    const char* message;
  } cases[] = {
      {"DELETE FROM PURCOMMST", "[SysPurComp - spc_ReadSourceDoc]: Source PURCOMMST Record NOT Found"},
      {"DELETE FROM PURCOMPDET", "[SysPurComp - spc_ReadSourceDoc]: Source PURCOMPDET Records NOT Found"},
      {"DELETE FROM PURCOMPHDR", "[SysPurComp - spc_ReadSourceDoc]: Source PurCompHdr Record NOT Found"},
  };
  for (const auto& c : cases) {
    f.Branch(c.remove);
    const auto id = f.Upload();
    // Status "5" marks a failed trigger.
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id), c.message);
    EXPECT_EQ(f.Q("SELECT (SELECT COUNT(*) FROM PURCOMPHDR), (SELECT COUNT(*) FROM PURCOMPDET), "
                  "(SELECT COUNT(*) FROM PURCOMMST), (SELECT COUNT(*) FROM PURCOMSTPR)"),
              before);
  }
}

TEST(PriceComparison, AFailedWriteKeepsTheEarlierCopy) {
  PurComp f;
  f.Upload();
  // Renaming a detail column at HQ makes writing the comparison's lines fail.
  f.Hq("ALTER TABLE PURCOMPDET RENAME COLUMN ToQty TO Gone");
  // Changes the header, so a write that went through would show at HQ.
  f.Branch("UPDATE PURCOMPHDR SET Description = 'Changed'");
  const auto id = f.Upload();
  EXPECT_EQ(f.Status(id), "5");
  // rfind with position 0 tests only the prefix; what follows the " - " is the database's own
  // error text.
  EXPECT_EQ(f.Message(id).rfind("[SysPurComp - spc_WriteDoc] Error Writing Comparison : PM1 - ", 0), 0u) << f.Message(id);
  // The old description and both old detail lines remain, so the failed write left nothing of the
  // new comparison.
  EXPECT_EQ(f.Q("SELECT Description FROM PURCOMPHDR WHERE PmCode = 'PM1'"), Rows({"Winter's prices"}));
  EXPECT_EQ(f.Q("SELECT COUNT(*) FROM PURCOMPDET"), Rows({"2"}));

  // HQ's column is still renamed here, yet the expected text is the read error, so the failing
  // read stops the upload before any write.
  f.Branch("DROP TABLE PURCOMSTPR");
  const auto read = f.Upload();
  EXPECT_EQ(f.Status(read), "5");
  EXPECT_EQ(f.Message(read).rfind("[SysUploadDoc - spc_ReadSourceDoc] Error Reading PURCOMSTPRno such table", 0), 0u)
      << f.Message(read);
}

}  // namespace
