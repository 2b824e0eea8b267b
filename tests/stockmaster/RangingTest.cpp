// The ranging check and the ranging it starts, on an SQLite HQ built from the
// schema: group stock master in, branch item master, price, triggers and audit
// rows out.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "db/SqliteDriver.h"
#include "platform/Clock.h"
#include "records/StockMasterColumns.h"
#include "records/ValueChecks.h"
#include "shell/SysGen.h"
#include "stockmaster/SysCheckRange.h"
#include "stockmaster/SysGSMRanging.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

using SysCheckRange::CheckRangeInputRec;

namespace {

// Reads every row of a query through the driver into one string per row, with fields joined by
// "|". An empty or NULL field leaves nothing between its bars, as in "01|002|MUG||01".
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

struct Column {
  std::string name, type;
};

std::vector<Column> TableColumns(const std::string& path, const std::string& table) {
  std::vector<Column> out;
  auto db = qtest::OpenDb(path);
  auto rs = db->Query("PRAGMA table_info(" + table + ")");
  for (rs.First(); !rs.Eof(); rs.Next())
    if (rs["name"].AsString() != "RecID") out.push_back({rs["name"].AsString(), rs["type"].AsString()});
  return out;
}

// An HQ database of company "01" with seeding and reading helpers.
struct RangingHq {
  // Company 01 is set on the context that every check below runs with.
  RangingHq() { h.ctx.CO = "01"; }

  void Hq(const std::string& sql) const { qtest::Exec(h.hqPath, sql); }
  std::vector<std::string> HqRows(const std::string& sql) const { return Rows(h.hqPath, sql); }
  int64_t Count(const std::string& table, const std::string& where = "1=1") const {
    return std::stoll(qtest::Scalar(h.hqPath, "SELECT COUNT(*) FROM " + table + " WHERE " + where));
  }

  // A group row with a distinct value in every column (numbers with a
  // fraction in the REAL ones), so a column copied from the wrong place, or
  // read as the wrong kind, shows.
  void AddGroupRow(const std::string& stockCode, const std::string& linkCode, const std::string& stockType,
                   const std::string& description) const {
    std::string names, values;
    // n numbers GSMMaster's columns from 1. REAL columns get n.25 and INTEGER ones n. Date columns
    // get a January 2024 day padded to two digits (n = 36 gives 09, n = 37 gives 10). Other text
    // gets its column name and the link code, so CreateUser of a blank-link row is "CreateUser-".
    int n = 0;
    for (const auto& c : TableColumns(h.hqPath, "GSMMaster")) {
      ++n;
      std::string v;
      if (c.name == "StockCode")
        v = "'" + stockCode + "'";
      else if (c.name == "LinkCode")
        v = "'" + linkCode + "'";
      else if (c.name == "StockType")
        v = "'" + stockType + "'";
      else if (c.name == "Description1")
        v = "'" + description + "'";
      else if (c.type == "REAL")
        v = std::to_string(n) + ".25";
      else if (c.type == "INTEGER")
        v = std::to_string(n);
      else if (qrec::IsDateColumn(c.name))  // a date must name a day
        v = "'2024/01/" + std::string(n % 28 < 9 ? "0" : "") + std::to_string(n % 28 + 1) + "'";
      else
        v = "'" + c.name + "-" + linkCode + "'";
      names += (names.empty() ? "" : ",") + c.name;
      values += (values.empty() ? "" : ",") + v;
    }
    Hq("INSERT INTO GSMMaster (" + names + ") VALUES (" + values + ")");
  }
  void AddGroupPrice(const std::string& stockCode, const std::string& linkCode, const std::string& priceCode = "01",
                     const std::string& excl = "10.5") const {
    // Every price column has a fixed value; only the price code and Excl vary, with defaults 01
    // and 10.5.
    Hq("INSERT INTO GSMPrice (StockCode, LinkCode, PriceCode, Description, FromDate, Excl, Incl, MUP, PriceRule, "
       "DTODate, DTOUser, Version, CCYRate) VALUES ('" +
       stockCode + "','" + linkCode + "','" + priceCode + "','Retail','2024/01/01'," + excl +
       ",12.075,33.333333333333336,'R','2024/02/02','PRICER','1.2',1.5)");
  }

  // Columns of the branch row that differ from the group row's, by name.
  std::vector<std::string> DifferingColumns(const std::string& branch, const std::string& stockCode,
                                            const std::string& linkCode, const std::set<std::string>& skip = {}) const {
    // Builds "s.X IS g.X AS X" for each group column not skipped. IS counts two NULLs as equal, so
    // a column differs only when its values do. Columns come from GSMMaster, since the branch row
    // also has CO and Branch.
    std::string same;
    for (const auto& c : TableColumns(h.hqPath, "GSMMaster"))
      if (!skip.count(c.name))
        same += std::string(same.empty() ? "" : ", ") + "s." + c.name + " IS g." + c.name + " AS " + c.name;
    auto db = qtest::OpenDb(h.hqPath);
    const auto rs = db->Query("SELECT " + same + " FROM STKMaster s JOIN GSMMaster g ON g.StockCode = s.StockCode " +
                              "AND g.LinkCode = s.LinkCode WHERE s.Branch = '" + branch + "' AND s.StockCode = '" +
                              stockCode + "' AND s.LinkCode = '" + linkCode + "'");
    std::vector<std::string> out;
    // No joined row means the branch does not hold the item under these codes.
    if (rs.Eof()) return {"no row"};
    for (int c = 0; c < rs.FieldCount(); ++c)
      if (rs.FieldAt(c).AsInteger() != 1) out.push_back(rs.FieldAt(c).Name());
    return out;
  }

  // The input goes by reference because the check may rewrite its codes.
  bool Check(CheckRangeInputRec& in) { return SysCheckRange::gsmcr_CheckRange(h.ctx, in); }

  qtest::HqContext h;
};

class Ranging : public ::testing::Test, public RangingHq {
 protected:
  // Fixing the clock makes the audit and trigger stamps 2024/03/07 09:05:03; the destructor
  // releases it when the test ends.
  Ranging() { qplat::Clock::Instance().SetFixed("2024/03/07", "09:05:03"); }
  ~Ranging() override { qplat::Clock::Instance().Release(); }
};

// Both queries order by RecID, so the expected rows follow the order of writing.
const char* kTriggers =
    "SELECT Status, CO, Branch, TxTp, StockCode, LinkCode, Description1, PriceCode FROM SvrTrig "
    "ORDER BY RecID";
const char* kAudits =
    "SELECT CO, Branch, ModCode, FormCode, StockCode, LinkCode, Description1, FieldName, Fielddesc, "
    "Newtext, Account, Oldtext, OldValue, NewValue, DTODate, DTOTime, DTOUser, DTOMacID "
    "FROM SYSAUDIT ORDER BY RecID";

TEST_F(Ranging, AnItemTheBranchLacksIsRangedWithItsPriceTriggersAndAudit) {
  AddGroupRow("MUG", "", "S", "Coffee mug");
  AddGroupPrice("MUG", "");
  AddGroupPrice("MUG", "", "02", "9");
  // Branch 003 holding MUG must not count as MUG being ranged to 002.
  Hq("INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode) VALUES ('01','003','MUG','')");

  CheckRangeInputRec in{"01", "002", "MUG", ""};
  ASSERT_TRUE(Check(in));
  // An empty batch afterwards shows that the ranging's statements were run, not left pending.
  EXPECT_TRUE(h.ctx.SQLBatch.Empty());

  // Every column the group row's, the stamps included; company and branch the branch's.
  EXPECT_EQ(DifferingColumns("002", "MUG", ""), std::vector<std::string>{});
  const auto groupStamp = HqRows("SELECT DTODATE FROM GSMMaster WHERE StockCode = 'MUG' AND LinkCode = ''");
  ASSERT_EQ(groupStamp.size(), 1u);
  // The master row takes DTODATE and CreateUser from the group row, not from the clock; company
  // and branch come from the input.
  EXPECT_EQ(HqRows("SELECT CO, Branch, DTODATE, CreateUser FROM STKMaster WHERE Branch = '002'"),
            std::vector<std::string>{"01|002|" + groupStamp[0] + "|CreateUser-"});
  // Of the group's prices 01 and 02, only 01 is copied.
  EXPECT_EQ(HqRows("SELECT CO, Branch, StockCode, LinkCode, PriceCode, Description, FromDate, Excl, Incl, MUP, "
                   "PriceRule, DTODate, DTOUser, Version, CCYRate FROM STKPrice"),
            std::vector<std::string>{"01|002|MUG||01|Retail|2024/01/01|10.5|12.075|33.3333333333333|R|2024/02/02|"
                                     "PRICER|1.2|1.5"});
  // One item trigger with no price code and one price trigger carrying 01. The audit writes the
  // price row before the ranging row, both with the clock's stamps.
  EXPECT_EQ(HqRows(kTriggers),
            (std::vector<std::string>{"0|01|002|STKMSA|MUG||Coffee mug|", "0|01|002|STKSPA|MUG||Coffee mug|01"}));
  EXPECT_EQ(HqRows(kAudits),
            (std::vector<std::string>{
                "01|002|GSM|GSMSPA|MUG||Coffee mug|RANGE|RANGE|Range Price to Branch : 002|||0|0|2024/03/07|"
                "09:05:03|HQSVR|1A2B3C4D",
                "01|002|GSM|GSMRGA|MUG||Coffee mug|RANGE|RANGE|Range to Branch : 002|||0|0|2024/03/07|09:05:03|"
                "HQSVR|1A2B3C4D"}));

  // Checked again: ranged already, nothing written, a caller's pending statement kept.
  qshell::sg_AddSQL(h.ctx, "UPDATE SvrTrig SET Status = '9'");
  ASSERT_TRUE(Check(in));
  EXPECT_EQ(h.ctx.SQLBatch.Count(), 1u);
  EXPECT_EQ(Count("STKMaster"), 2);
  EXPECT_EQ(Count("STKPrice"), 1);
  EXPECT_EQ(Count("SvrTrig"), 2);
  EXPECT_EQ(Count("SYSAUDIT"), 2);
}

TEST_F(Ranging, TheCodesBecomeTheFirstGroupRowsWhateverTheResult) {
  // TEE/S is written first, so its codes are the ones the check adopts.
  AddGroupRow("TEE", "S", "S", "T-shirt small");
  AddGroupRow("TEE", "L", "S", "T-shirt large");
  AddGroupPrice("TEE", "S");
  Hq("INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode) VALUES ('01','002','TEE','S')");

  // Ranged already under the first row's codes: the caller's link code is replaced.
  CheckRangeInputRec ranged{"01", "002", "TEE", "L"};
  // The branch holds TEE/S, so asking for TEE/L finds it ranged under S. The input's link code is
  // rewritten to S and no trigger is added.
  EXPECT_TRUE(Check(ranged));
  EXPECT_EQ(ranged.LinkCode, "S");
  EXPECT_EQ(Count("SvrTrig"), 0);

  // Not rangeable at all (blank branch): still the first row's codes.
  CheckRangeInputRec blank{"01", " ", "TEE", "L"};
  // A blank branch cannot be ranged, yet the input's link code is still rewritten to S.
  EXPECT_FALSE(Check(blank));
  EXPECT_EQ(blank.LinkCode, "S");
  EXPECT_EQ(Count("STKMaster"), 1);
}

TEST_F(Ranging, AnItemTheBranchHasIsRefreshedFromTheGroupRow) {
  AddGroupRow("MUG", "", "S", "Coffee mug");
  AddGroupPrice("MUG", "");
  Hq("INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Description1, LastCostExcl) VALUES "
     "('01','002','X','MUG','','Old mug',1),('01','003','S','MUG','','Other branch',2)");
  Hq("INSERT INTO STKPrice (CO, Branch, StockCode, LinkCode, PriceCode, Excl) VALUES ('01','002','MUG','','01',7)");

  // gsmrg_Process is called directly, ranging without the check in front of it.
  ASSERT_TRUE(SysGSMRanging::gsmrg_Process(h.ctx, {"002", "MUG", ""}));
  EXPECT_TRUE(h.ctx.SQLBatch.Empty());

  // Branch 002's row is refreshed from the group row in every column but StockType, which stays X;
  // branch 003's row is untouched.
  EXPECT_EQ(DifferingColumns("002", "MUG", ""), std::vector<std::string>{"StockType"});
  EXPECT_EQ(HqRows("SELECT StockType, Description1 FROM STKMaster ORDER BY Branch"),
            (std::vector<std::string>{"X|Coffee mug", "S|Other branch"}));
  // Branch 002's existing price, Excl 7, is kept and no second price is added.
  EXPECT_EQ(HqRows("SELECT Branch, Excl FROM STKPrice"), std::vector<std::string>{"002|7"});
  // A refresh writes update triggers and a single GSMRGU audit row, with no price audit.
  EXPECT_EQ(HqRows(kTriggers),
            (std::vector<std::string>{"0|01|002|STKMSU|MUG||Coffee mug|", "0|01|002|STKSPU|MUG||Coffee mug|01"}));
  EXPECT_EQ(HqRows("SELECT FormCode, Newtext FROM SYSAUDIT"),
            std::vector<std::string>{"GSMRGU|Range Update to Branch : 002"});
}

TEST_F(Ranging, AParentRangesEveryRowEachInItsOwnTransaction) {
  // The first row is the parent (type P, blank link code); its variants RED and BLUE follow, each
  // with a price.
  AddGroupRow("TEE", "", "P", "T-shirt");
  AddGroupRow("TEE", "RED", "S", "T-shirt red");
  AddGroupRow("TEE", "BLUE", "S", "T-shirt blue");
  AddGroupPrice("TEE", "RED");
  AddGroupPrice("TEE", "BLUE");

  CheckRangeInputRec in{"01", "002", "TEE", "BLUE"};
  ASSERT_TRUE(Check(in));
  // Asking for BLUE still returns the first row's blank link code.
  EXPECT_EQ(in.LinkCode, "");
  EXPECT_EQ(HqRows("SELECT LinkCode, StockType FROM STKMaster ORDER BY RecID"),
            (std::vector<std::string>{"|P", "RED|S", "BLUE|S"}));
  EXPECT_EQ(HqRows("SELECT LinkCode FROM STKPrice ORDER BY RecID"), (std::vector<std::string>{"RED", "BLUE"}));
  // The parent, without a price, gets only its item trigger; each variant gets an item trigger and
  // then a price trigger.
  EXPECT_EQ(HqRows("SELECT TxTp, LinkCode, Description1, PriceCode FROM SvrTrig ORDER BY RecID"),
            (std::vector<std::string>{"STKMSA||T-shirt|", "STKMSA|RED|T-shirt red|", "STKSPA|RED|T-shirt red|01",
                                      "STKMSA|BLUE|T-shirt blue|", "STKSPA|BLUE|T-shirt blue|01"}));
  // Every audit row names the item asked for, under the first row's description.
  EXPECT_EQ(HqRows("SELECT FormCode, StockCode, LinkCode, Description1 FROM SYSAUDIT ORDER BY RecID"),
            (std::vector<std::string>{"GSMRGA|TEE||T-shirt", "GSMSPA|TEE||T-shirt", "GSMRGA|TEE||T-shirt",
                                      "GSMSPA|TEE||T-shirt", "GSMRGA|TEE||T-shirt"}));

  // Ranged once more: each row is refreshed, a parent's too, with both triggers.
  Hq("DELETE FROM SvrTrig");
  ASSERT_TRUE(SysGSMRanging::gsmrg_Process(h.ctx, {"002", "TEE", ""}));
  // A second ranging adds no master or price rows.
  EXPECT_EQ(Count("STKMaster"), 3);
  EXPECT_EQ(Count("STKPrice"), 2);
  EXPECT_EQ(HqRows("SELECT TxTp || ':' || LinkCode FROM SvrTrig ORDER BY RecID"),
            (std::vector<std::string>{"STKMSU:", "STKSPU:", "STKMSU:RED", "STKSPU:RED", "STKMSU:BLUE", "STKSPU:BLUE"}));
}

TEST_F(Ranging, AParentStopsAtTheFirstRowThatFailsKeepingTheRowsBefore) {
  AddGroupRow("TEE", "", "P", "T-shirt");
  AddGroupRow("TEE", "RED", "S", "T-shirt red");
  AddGroupRow("TEE", "BLUE", "S", "T-shirt blue");
  AddGroupRow("TEE", "GREEN", "S", "T-shirt green");
  AddGroupPrice("TEE", "RED");
  AddGroupPrice("TEE", "GREEN");

  CheckRangeInputRec in{"01", "002", "TEE", ""};
  // BLUE has no price, so the ranging stops there and the check returns false. The parent and RED
  // stay ranged, and GREEN is never reached.
  EXPECT_FALSE(Check(in));
  EXPECT_TRUE(h.ctx.SQLBatch.Empty());
  EXPECT_EQ(HqRows("SELECT LinkCode FROM STKMaster ORDER BY RecID"), (std::vector<std::string>{"", "RED"}));
  EXPECT_EQ(HqRows("SELECT DISTINCT LinkCode FROM SvrTrig ORDER BY RecID"), (std::vector<std::string>{"", "RED"}));
  // Three audit rows are left: one for the parent's ranging, and two for RED's price and ranging.
  EXPECT_EQ(Count("SYSAUDIT"), 3);
}

// A parent's ranging that stopped part-way (here at a variant without its
// price; a server killed between two rows leaves the same rows) is completed
// by the next check of the item, which finds the parent's own row: the rows
// missing are created, the rows ranged before are not refreshed, and the
// branch ends as one whole ranging leaves it.
TEST_F(Ranging, ACheckCompletesAParentsRangingThatStoppedPartWay) {
  // seed builds the same group rows in either HQ, with BLUE's price left out.
  const auto seed = [](RangingHq& hq) {
    hq.AddGroupRow("TEE", "", "P", "T-shirt");
    hq.AddGroupRow("TEE", "RED", "S", "T-shirt red");
    hq.AddGroupRow("TEE", "BLUE", "S", "T-shirt blue");
    hq.AddGroupRow("TEE", "GREEN", "S", "T-shirt green");
    hq.AddGroupPrice("TEE", "RED");
    hq.AddGroupPrice("TEE", "GREEN");
  };
  // whole is a separate HQ that gets BLUE's price first and is ranged in one go, to serve as the
  // reference.
  RangingHq whole;
  seed(whole);
  whole.AddGroupPrice("TEE", "BLUE");
  CheckRangeInputRec once{"01", "002", "TEE", "GREEN"};
  ASSERT_TRUE(whole.Check(once));

  seed(*this);
  CheckRangeInputRec first{"01", "002", "TEE", "GREEN"};
  // The first check stops at BLUE; the price is then added and the check repeated on the same HQ.
  ASSERT_FALSE(Check(first));
  AddGroupPrice("TEE", "BLUE");
  CheckRangeInputRec again{"01", "002", "TEE", "GREEN"};
  ASSERT_TRUE(Check(again));
  EXPECT_EQ(again.LinkCode, "");
  EXPECT_TRUE(h.ctx.SQLBatch.Empty());
  const std::set<std::string> ranged = {"STKMaster", "STKPrice", "SvrTrig", "SYSAUDIT"};
  // Snapshots every table without RecID, then erases all but the four that ranging writes. erase
  // returns the next iterator, so the loop skips none.
  const auto tables = [&](const std::string& path) {
    auto all = qtest::SnapshotTables(path, {}, {"RecID"});
    for (auto it = all.begin(); it != all.end();) it = ranged.count(it->first) ? std::next(it) : all.erase(it);
    return all;
  };
  qtest::ExpectSameTables("hq", tables(whole.h.hqPath), tables(h.hqPath), "differs from one whole ranging's");

  // Checked once more with every row ranged: nothing is written, a caller's
  // pending statement stays.
  qshell::sg_AddSQL(h.ctx, "UPDATE SvrTrig SET Status = '9'");
  ASSERT_TRUE(Check(again));
  EXPECT_EQ(h.ctx.SQLBatch.Count(), 1u);
  // The pending statement is cleared so that it cannot change the tables compared next.
  qshell::sg_ClearSQL(h.ctx);
  qtest::ExpectSameTables("hq", tables(whole.h.hqPath), tables(h.hqPath), "changed by a check of a ranged parent");
}

TEST_F(Ranging, ALowerCasePIsNoParent) {
  AddGroupRow("TEE", "", "p", "T-shirt");
  AddGroupRow("TEE", "RED", "S", "T-shirt red");
  AddGroupPrice("TEE", "");
  AddGroupPrice("TEE", "RED");

  // Lower-case p is not a parent: only the blank-link row is ranged, with its item and price
  // triggers, and RED is not.
  CheckRangeInputRec in{"01", "002", "TEE", ""};
  ASSERT_TRUE(Check(in));
  EXPECT_EQ(HqRows("SELECT LinkCode, StockType FROM STKMaster"), std::vector<std::string>{"|p"});
  EXPECT_EQ(HqRows("SELECT TxTp FROM SvrTrig ORDER BY RecID"), (std::vector<std::string>{"STKMSA", "STKSPA"}));
}

TEST_F(Ranging, WhatCannotBeRangedWritesNothing) {
  struct Case {
    const char* name;
    std::string stockCode, branch;
    bool batchKept;  // no row is ranged: a caller's pending statement stays
  };
  // NONE is not in the group master, MUG has only a 02 price, and the blank branch is two spaces.
  const Case cases[] = {
      {"unknown item", "NONE", "002", true},
      {"no 01 price", "MUG", "002", false},
      {"blank branch", "MUG", "  ", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RangingHq hq;
    hq.AddGroupRow("MUG", "", "S", "Coffee mug");
    hq.AddGroupPrice("MUG", "", "02");

    // A caller may leave a statement pending across a check that ranges
    // nothing; one that ranges (and so clears the batch) must not.
    if (c.batchKept) qshell::sg_AddSQL(hq.h.ctx, "DELETE FROM GSMMaster");
    CheckRangeInputRec in{"01", c.branch, c.stockCode, "KEEP"};
    EXPECT_FALSE(hq.Check(in));
    // A missing 01 price leaves the batch empty, which is why the pending statement is added only
    // in the cases that keep it.
    EXPECT_EQ(hq.h.ctx.SQLBatch.Count(), c.batchKept ? 1u : 0u);
    if (c.stockCode == "NONE") {
      // An unknown item leaves the input's codes as given, KEEP included.
      EXPECT_EQ(in.StockCode + "/" + in.LinkCode, "NONE/KEEP");
    }
    for (const char* table : {"STKMaster", "STKPrice", "SvrTrig", "SYSAUDIT"}) EXPECT_EQ(hq.Count(table), 0) << table;
    // None of these refusals shows an error dialog.
    EXPECT_TRUE(hq.h.ui.errors.empty());
  }
}

TEST_F(Ranging, ReadErrorsShowTheirDialog) {
  AddGroupRow("MUG", "", "S", "Coffee mug");
  AddGroupPrice("MUG", "");

  // Item master unreadable: dialog, then the ranging, which cannot look either.
  Hq("ALTER TABLE STKMaster RENAME TO STKMasterGone");
  CheckRangeInputRec in{"01", "002", "MUG", ""};
  EXPECT_FALSE(Check(in));
  ASSERT_EQ(h.ui.errors.size(), 1u);
  EXPECT_EQ(h.ui.errors[0].errorNo, "100151");
  EXPECT_EQ(h.ui.errors[0].message.rfind("SQL Error on Table: STKMASTER\r", 0), 0u) << h.ui.errors[0].message;
  EXPECT_EQ(h.ui.errors[0].prgName + "/" + h.ui.errors[0].routine, "SysCheckRange/gsmrc_GetStockMaster");
  Hq("ALTER TABLE STKMasterGone RENAME TO STKMaster");

  // Group master unreadable: dialog, false, the codes as they were.
  Hq("ALTER TABLE GSMMaster RENAME TO GSMMasterGone");
  CheckRangeInputRec again{"01", "002", "MUG", "X"};
  EXPECT_FALSE(Check(again));
  ASSERT_EQ(h.ui.errors.size(), 2u);
  EXPECT_EQ(h.ui.errors[1].errorNo, "888001");
  EXPECT_EQ(h.ui.errors[1].message.rfind("SQL Error on Table: GSMMaster\r", 0), 0u);
  EXPECT_EQ(h.ui.errors[1].routine, "gsmcr_ReadGSMMaster");
  EXPECT_EQ(again.LinkCode, "X");
  EXPECT_EQ(Count("STKMaster"), 0);
  EXPECT_EQ(Count("SvrTrig"), 0);
}

TEST_F(Ranging, ARowWhoseBatchFailsLeavesNothingOfIt) {
  AddGroupRow("MUG", "", "S", "Coffee mug");
  AddGroupPrice("MUG", "");
  // With SYSAUDIT gone the audit insert fails. The master, price and trigger rows of the same
  // batch are absent too, so the batch is applied whole or not at all.
  Hq("ALTER TABLE SYSAUDIT RENAME TO SYSAUDITGone");

  CheckRangeInputRec in{"01", "002", "MUG", ""};
  EXPECT_FALSE(Check(in));
  EXPECT_TRUE(h.ctx.SQLBatch.Empty());
  EXPECT_EQ(h.ui.sqlErrors.size(), 1u);
  EXPECT_EQ(Count("STKMaster"), 0);
  EXPECT_EQ(Count("STKPrice"), 0);
  EXPECT_EQ(Count("SvrTrig"), 0);
}

// Another server ranges the same item to the same branch between this one's
// look-up and its insert. Whichever commits first creates the row; the other
// finds it: the branch never holds the item twice.
TEST_F(Ranging, AnItemRangedByAnotherServerMeanwhileIsNotCreatedTwice) {
  AddGroupRow("MUG", "", "S", "Coffee mug");
  AddGroupPrice("MUG", "");
  bool tried = false, other = false;
  // The hook runs before each HQ batch. The first batch holding an STKMaster insert makes a second
  // connection insert the same row, as another server would.
  h.ctx.BeforeHqBatch = [&](const std::string& batch) {
    if (tried || batch.find("INSERT INTO STKMaster") == std::string::npos) return;
    tried = true;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(h.hqPath.c_str(), &db), SQLITE_OK);
    qdb::SqliteDriver::RegisterExtensions(db);
    // With a 100 ms busy timeout the other insert gives up rather than waits while this server
    // holds the write lock. rc & 0xff strips extended result codes, so the result can be compared
    // with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 100);
    const int rc = sqlite3_exec(db,
                                "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode) VALUES "
                                "('01','002','MUG','')",
                                nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_TRUE(rc == SQLITE_OK || (rc & 0xff) == SQLITE_BUSY) << rc;
    // other records whether the other server's row got in, only to explain a failure.
    other = rc == SQLITE_OK;
  };
  CheckRangeInputRec in{"01", "002", "MUG", ""};
  const bool ranged = Check(in);
  // The hook holds references to this test's locals, so it is removed once the check returns.
  h.ctx.BeforeHqBatch = nullptr;
  ASSERT_TRUE(tried);
  EXPECT_TRUE(ranged);
  // Whichever insert won, the check succeeds and exactly one MUG row exists for branch 002.
  EXPECT_EQ(Count("STKMaster", "Branch = '002' AND StockCode = 'MUG'"), 1) << (other ? "the other server's row" : "");
}

// SQL Server may hold NULLs in the group master; SQLite's schema does not, so
// the group tables are rebuilt here without NOT NULL.
TEST_F(Ranging, NullGroupValuesArriveAsZeroOrEmptyText) {
  std::string columns;
  for (const auto& c : TableColumns(h.hqPath, "GSMMaster")) columns += ", " + c.name + " " + c.type;
  // The rebuilt table keeps each column's name and type but no constraints. So the insert below
  // can leave every other column NULL and set StockType to NULL.
  Hq("DROP TABLE GSMMaster; CREATE TABLE GSMMaster (RecID INTEGER PRIMARY KEY" + columns + ")");
  Hq("INSERT INTO GSMMaster (StockCode, LinkCode, StockType) VALUES ('MUG', '', NULL)");
  AddGroupPrice("MUG", "");
  Hq("UPDATE GSMPrice SET Excl = 0");

  CheckRangeInputRec in{"01", "002", "MUG", ""};
  ASSERT_TRUE(Check(in));
  // NULL text arrives as empty text and NULL numbers as 0; DTODATE, left NULL, arrives empty.
  EXPECT_EQ(HqRows("SELECT StockType, Description1, LastCostExcl, Units, WooID, FabricCoreWeight, DTODATE "
                   "FROM STKMaster"),
            std::vector<std::string>{"||0|0|0|0|"});
  // The triggers' Description1 is empty too, and the price trigger still carries 01.
  EXPECT_EQ(HqRows("SELECT Description1, PriceCode FROM SvrTrig ORDER BY RecID"),
            (std::vector<std::string>{"|", "|01"}));
}

// The column lists against the schema: every name a column of both tables,
// none twice, and the refresh keeping the keys and the branch's StockType.
TEST(StockMasterColumns, MatchTheSchema) {
  qtest::HqContext h;
  std::set<std::string> stk, gsm, price, groupPrice;
  for (const auto& c : TableColumns(h.hqPath, "STKMaster")) stk.insert(c.name);
  for (const auto& c : TableColumns(h.hqPath, "GSMMaster")) gsm.insert(c.name);
  for (const auto& c : TableColumns(h.hqPath, "STKPrice")) price.insert(c.name);
  for (const auto& c : TableColumns(h.hqPath, "GSMPrice")) groupPrice.insert(c.name);
  // Names are compared lower-cased, as SQLite column names are case-insensitive and the lists may
  // spell them differently.
  auto lower = [](std::set<std::string> s) {
    std::set<std::string> out;
    for (auto n : s) {
      for (auto& ch : n) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      out.insert(n);
    }
    return out;
  };
  // Collects the names of a column list and counts its float and integer kinds. A set smaller than
  // the list means a name is repeated.
  auto names = [&](const qrec::CopyColumns& cols, int& floats, int& integers) {
    std::set<std::string> out;
    floats = integers = 0;
    for (const auto& c : cols) {
      out.insert(std::string(c.name));
      floats += c.kind == qrec::CopyKind::Float;
      integers += c.kind == qrec::CopyKind::Integer;
    }
    EXPECT_EQ(out.size(), cols.size()) << "a column named twice";
    return out;
  };
  int floats = 0, integers = 0;
  auto all = names(qrec::STKMasterColumns(), floats, integers);
  // STKMaster's list has 208 names, 48 of them float and 22 integer, and they are exactly
  // STKMaster's columns. Without CO and Branch they are exactly GSMMaster's.
  EXPECT_EQ(all.size(), 208u);
  EXPECT_EQ(floats, 48);
  EXPECT_EQ(integers, 22);
  EXPECT_EQ(lower(all), lower(stk));
  all.erase("CO");
  all.erase("Branch");
  EXPECT_EQ(lower(all), lower(gsm));

  auto update = names(qrec::STKMasterUpdateColumns(), floats, integers);
  // The update list has 203 names, 208 less the five kept columns, none of which it holds. Its
  // first name is Description1.
  EXPECT_EQ(update.size(), 203u);
  for (const char* kept : {"CO", "Branch", "StockType", "StockCode", "LinkCode"}) EXPECT_EQ(update.count(kept), 0u);
  EXPECT_EQ(std::string(qrec::STKMasterUpdateColumns().front().name), "Description1");

  auto prices = names(qrec::STKPriceColumns(), floats, integers);
  // The price list has 31 columns, 14 of them float, matching STKPrice; without CO and Branch they
  // match GSMPrice.
  EXPECT_EQ(prices.size(), 31u);
  EXPECT_EQ(floats, 14);
  EXPECT_EQ(lower(prices), lower(price));
  prices.erase("CO");
  prices.erase("Branch");
  EXPECT_EQ(lower(prices), lower(groupPrice));
}

}  // namespace
