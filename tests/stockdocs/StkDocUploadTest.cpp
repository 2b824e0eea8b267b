// Stock document upload end to end: a branch document, one cycle, the HQ copy,
// the trigger's outcome; the follow-on processors are stand-ins.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "records/ValueChecks.h"
#include "shell/SvrContext.h"
#include "support/CrashAtCommit.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

using qtest::ServerFixture;

namespace {

// Opens the database on every call; each row's fields are joined by '|' in column order, and rows
// keep the query's order.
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

// Statements the server's own statement splitting would cut (a trigger body).
void RawExec(const std::string& path, const std::string& sql) {
  // The handle is closed and the error text freed whether or not the exec succeeds.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

struct Column {
  std::string name, type;
};

// RecID is left out, so an HQ copy with other RecIDs still compares equal to the branch rows.
std::vector<Column> TableColumns(const std::string& path, const std::string& table) {
  std::vector<Column> out;
  auto db = qtest::OpenDb(path);
  auto rs = db->Query("PRAGMA table_info(" + table + ")");
  for (rs.First(); !rs.Eof(); rs.Next())
    if (rs["name"].AsString() != "RecID") out.push_back({rs["name"].AsString(), rs["type"].AsString()});
  return out;
}

// A row with a value in every column: numbers with a fraction in REAL
// columns, a day in date ones, the column's name in other text ones, unless
// given.
void AddRow(const std::string& path, const std::string& table, const std::map<std::string, std::string>& given,
            int seed = 1) {
  // Fillers follow the declared type and the 1-based position n. For n = 3 and seed 2: INTEGER 32,
  // REAL 32.5, a date column '2024/03/13' (month 2%9+1, day 3%18+10), and other text the name
  // followed by 2. Given values always go in as quoted text literals.
  std::string names, values;
  int n = 0;
  for (const auto& c : TableColumns(path, table)) {
    ++n;
    std::string v;
    if (const auto it = given.find(c.name); it != given.end())
      v = "'" + it->second + "'";
    else if (c.type == "REAL")
      v = std::to_string(n * 10 + seed) + ".5";
    else if (c.type == "INTEGER")
      v = std::to_string(n * 10 + seed);
    else if (qrec::IsDateColumn(c.name))  // a date must name a day
      v = "'2024/0" + std::to_string(seed % 9 + 1) + "/" + std::to_string(n % 18 + 10) + "'";
    else
      v = "'" + c.name + std::to_string(seed) + "'";
    names += (names.empty() ? "" : ",") + c.name;
    values += (values.empty() ? "" : ",") + v;
  }
  qtest::Exec(path, "INSERT INTO " + table + " (" + names + ") VALUES (" + values + ")");
}

// A table's rows (every column but RecID and those skipped) in RecID order.
std::vector<std::string> TableRows(const std::string& path, const std::string& table, const std::string& where = "",
                                   const std::string& skip = "") {
  // Only one column can be skipped. Rows come in RecID order, so two tables compare equal only if
  // their rows were inserted in the same order.
  std::string names;
  for (const auto& c : TableColumns(path, table))
    if (c.name != skip) names += (names.empty() ? "" : ",") + c.name;
  return Rows(path,
              "SELECT " + names + " FROM " + table + (where.empty() ? "" : " WHERE " + where) + " ORDER BY RecID");
}

// The tables an HQ copy is compared on; ExpectHqCopyEqualsBranch treats STKDocHdr on its own.
const char* kDocTables[] = {"STKDocHdr", "STKDocDet", "STKDocSizes", "STKDocSerials", "STKDocBins", "STKTxan"};

// A document of the served branch with two lines and a row of every kind per line.
void SeedDocument(ServerFixture& f, const std::string& txTp, const std::string& docNo,
                  const std::map<std::string, std::string>& header = {},
                  std::vector<std::map<std::string, std::string>> lines = {{}, {}}) {
  // insert keeps keys already present, so a line's own TxTp (STKADI, for example) survives while
  // the document's key fills the rest.
  auto key = [&](std::map<std::string, std::string> m) {
    m.insert({{"CO", "01"}, {"Branch", "001"}, {"TxTp", txTp}, {"DocNo", docNo}});
    return m;
  };
  auto h = key(header);
  // These fill in only when the caller gave no value for them.
  h.insert({{"ToBranch", "002"}, {"Status", "3"}, {"Gltrace", "0"}});
  AddRow(f.branchPath, "STKDocHdr", h);
  int lineNo = 0;
  // lines is taken by value, so adding keys does not touch the caller's data. lineNo also seeds
  // AddRow, so each line's filler differs.
  for (auto& line : lines) {
    ++lineNo;
    const std::string ln = std::to_string(lineNo);
    line.insert({{"LineNo", ln}, {"StockCode", "ITEM" + ln}, {"LinkCode", ""}, {"VirtualCard", "N"}});
    AddRow(f.branchPath, "STKDocDet", key(line), lineNo);
    for (const char* table : {"STKDocSizes", "STKDocSerials", "STKDocBins"})
      AddRow(f.branchPath, table, key({{"LineNo", ln}, {"TxTp", line.at("TxTp")}}), lineNo);
    AddRow(f.branchPath, "STKTxan", key({{"LineNo", ln}, {"TxTp", line.at("TxTp")}, {"StockCode", "ITEM" + ln}}),
           lineNo);
  }
}

// n identical lines, each carrying only TxTp.
std::vector<std::map<std::string, std::string>> Lines(const std::string& txTp, int n = 2) {
  return std::vector<std::map<std::string, std::string>>(n, {{"TxTp", txTp}});
}

// The follow-on processor of a type, standing in for the real one.
struct FollowOn {
  // The registered routine captures this and f by reference, so both must outlive every cycle that
  // calls it; the crash test keeps it in a shared_ptr for that reason. It counts calls, records
  // what HQ holds at call time, then ends the trigger at 9 with "posted".
  FollowOn(ServerFixture& f, const std::string& routine) {
    f.procs.Register(routine, [this, &f](qshell::SvrContext& ctx) {
      ++calls;
      // Joins the Status of every HQ header of the trigger's type, so "7" means exactly one such
      // header, at 7, when the processor ran.
      hqHeaderStatus = f.HqScalar("SELECT group_concat(Status) FROM STKDocHdr WHERE TxTp = '" + ctx.CurTrig.TxTp + "'");
      ctx.CurTrig.Status = "9";
      ctx.CurTrig.ReturnMsg = "posted";
      return true;
    });
  }
  int calls = 0;
  std::string hqHeaderStatus;
};

// The HQ copy is the branch's document but for the header's status: an HQ
// copy not yet processed.
void ExpectHqCopyEqualsBranch(const ServerFixture& f, const std::string& headerWhere,
                              const std::string& rowsWhere = "") {
  // The other tables use rowsWhere when given, otherwise the header's condition; the header is
  // compared without Status.
  const std::string where = rowsWhere.empty() ? headerWhere : rowsWhere;
  EXPECT_EQ(Rows(f.hqPath, "SELECT Status FROM STKDocHdr WHERE " + headerWhere), std::vector<std::string>{"7"});
  for (const char* table : kDocTables) {
    const bool header = std::string(table) == "STKDocHdr";
    const auto hq = TableRows(f.hqPath, table, header ? headerWhere : where, header ? "Status" : "");
    EXPECT_EQ(hq, TableRows(f.branchPath, table, header ? headerWhere : where, header ? "Status" : "")) << table;
    // Guards against a pass where both sides are empty.
    EXPECT_FALSE(hq.empty()) << table;
  }
}

TEST(StockDocumentUpload, AWarehouseTransferIsCopiedWholeAndReplacedWhenItComesAgain) {
  ServerFixture f;
  FollowOn transfer(f, "stkwth_Process");
  SeedDocument(f, "STKWHT", "41", {}, Lines("STKWHT"));
  const auto id = f.AddTrigger("STKWHT", {{"DocNo", "41"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "posted");
  EXPECT_EQ(transfer.calls, 1);
  EXPECT_EQ(transfer.hqHeaderStatus, "7");
  ExpectHqCopyEqualsBranch(f, "DocNo = '41'");
  // Delivering the same trigger again must leave HQ as it is, apart from RecID.
  qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});

  // The branch changed the document: the next trigger replaces the copy whole.
  f.Branch("UPDATE STKDocDet SET Description1 = 'changed' WHERE LineNo = 2; DELETE FROM STKDocBins WHERE LineNo = 1");
  const auto again = f.AddTrigger("STKWHT", {{"DocNo", "41"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  ExpectHqCopyEqualsBranch(f, "DocNo = '41'");
  EXPECT_EQ(f.HqCount("STKDocBins"), 1);

  // A copy that cannot be written leaves the one before whole.
  const auto before = TableRows(f.hqPath, "STKDocDet");
  f.Branch("UPDATE STKDocDet SET Description1 = 'third'");
  // Runs as raw SQL because the trigger body holds ';', which the fixture's statement splitting
  // would cut. Every HQ insert into STKDocBins now aborts.
  RawExec(f.hqPath,
          "CREATE TRIGGER planted BEFORE INSERT ON STKDocBins BEGIN SELECT RAISE(ABORT, 'planted failure'); END");
  const auto failing = f.AddTrigger("STKWHT", {{"DocNo", "41"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(failing), "5");
  // rfind(..., 0) == 0 checks that the message starts with the prefix.
  EXPECT_EQ(f.Message(failing).rfind("[SysUploadStkDoc - sud_GetSourceData] Writing Target Data - ", 0), 0u)
      << f.Message(failing);
  EXPECT_NE(f.Message(failing).find("planted failure"), std::string::npos);
  EXPECT_EQ(TableRows(f.hqPath, "STKDocDet"), before);
  EXPECT_EQ(f.HqCount("STKDocHdr"), 1);
  EXPECT_EQ(transfer.calls, 3);
}

TEST(StockDocumentUpload, AnAdjustmentTakesTheRowsOfEveryAdjustmentTypeWithItsHeader) {
  ServerFixture f;
  FollowOn adjustment(f, "sadj_Adjustments");
  // The lines carry three types: STKADJ, STKADI and STKTRF.
  SeedDocument(f, "STKADJ", "7", {}, {{{"TxTp", "STKADJ"}}, {{"TxTp", "STKADI"}}, {{"TxTp", "STKTRF"}}});
  // A header of another adjustment type under the same number stays at the branch.
  AddRow(f.branchPath, "STKDocHdr", {{"CO", "01"}, {"Branch", "001"}, {"TxTp", "STKADI"}, {"DocNo", "7"}});
  const auto id = f.AddTrigger("STKADJ", {{"DocNo", "7"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  // Only the trigger's own header reaches HQ, not the STKADI header of the same number.
  EXPECT_EQ(Rows(f.hqPath, "SELECT TxTp FROM STKDocHdr"), std::vector<std::string>{"STKADJ"});
  // Each table gets the STKADJ and STKADI lines but not the STKTRF one.
  for (const char* table : {"STKDocDet", "STKDocSizes", "STKDocSerials", "STKDocBins", "STKTxan"})
    EXPECT_EQ(Rows(f.hqPath, std::string("SELECT TxTp FROM ") + table + " ORDER BY RecID"),
              (std::vector<std::string>{"STKADJ", "STKADI"}))
        << table;
  // LIKE 'STKAD%' matches STKADJ and STKADI but not STKTRF.
  ExpectHqCopyEqualsBranch(f, "TxTp = 'STKADJ'", "TxTp LIKE 'STKAD%'");
}

TEST(StockDocumentUpload, AMissingDocumentEndsFive) {
  struct Case {
    const char* name;
    const char* branchSql;
    std::string message;
  };
  // The first two cases remove rows, while the third renames the table so reading it fails; the
  // third message ends in a carriage return.
  const Case cases[] = {
      {"no header", "DELETE FROM STKDocHdr", "NO Source STKDocHdr Record Found : [01/001]-[STKWHT] : 41"},
      {"no lines", "DELETE FROM STKDocDet", "NO Source STKDocDet Records Found :[01/001]-[STKWHT] : 41"},
      {"an unreadable table", "ALTER TABLE STKDocBins RENAME TO Gone",
       "[SysUploadStkDoc - sud_GetSourceData] Error Reading STKDocBins\r"},
  };
  // Each case gets a fresh fixture and document.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    FollowOn transfer(f, "stkwth_Process");
    SeedDocument(f, "STKWHT", "41", {}, Lines("STKWHT"));
    f.Branch(c.branchSql);
    const auto id = f.AddTrigger("STKWHT", {{"DocNo", "41"}});
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    // Compared on the expected text's length, so anything after it is ignored.
    EXPECT_EQ(f.Message(id).substr(0, c.message.size()), c.message);
    EXPECT_EQ(transfer.calls, 0);
    // Neither the header nor the lines reach HQ.
    EXPECT_EQ(f.HqCount("STKDocHdr") + f.HqCount("STKDocDet"), 0);
  }
}

TEST(StockDocumentUpload, APostedWarehouseTransferIsNotReplaced) {
  ServerFixture f;
  FollowOn transfer(f, "stkwth_Process");
  SeedDocument(f, "STKWHT", "41", {}, Lines("STKWHT"));
  const auto id = f.AddTrigger("STKWHT", {{"DocNo", "41"}});
  f.RunCycle();
  // Marks the HQ copy as posted: header 9, lines P.
  f.Hq("UPDATE STKDocHdr SET Status = '9'; UPDATE STKDocDet SET Status = 'P'");
  f.Branch("UPDATE STKDocDet SET Description1 = 'changed'");
  const auto again = f.AddTrigger("STKWHT", {{"DocNo", "41"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Status(again), "9");
  // The processor still runs on the second delivery and sees header status 9.
  EXPECT_EQ(transfer.calls, 2);
  EXPECT_EQ(transfer.hqHeaderStatus, "9");
  // The lines kept P, so the branch's change did not replace them.
  EXPECT_EQ(Rows(f.hqPath, "SELECT DISTINCT Status FROM STKDocDet"), std::vector<std::string>{"P"});
}

TEST(StockDocumentUpload, WithoutItsProcessorTheUploadedTypeEndsFive) {
  ServerFixture f;
  f.procs.Unregister("stkwth_Process");
  SeedDocument(f, "STKWHT", "41", {}, Lines("STKWHT"));
  const auto id = f.AddTrigger("STKWHT", {{"DocNo", "41"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "Processing of STKWHT is not available in this HQ Service (stkwth_Process)");
  // The header reached HQ even though no processor was registered.
  EXPECT_EQ(f.HqCount("STKDocHdr"), 1);
}

// ITEM1 is already ranged at branch 002; ITEM2 and ITEM3 exist only in GSMMaster with a price.
TEST(StockDocumentUpload, ATransferOutRangesItsItemsAtTheReceivingBranch) {
  ServerFixture f;
  FollowOn transferOut(f, "stkibo_Process");
  SeedDocument(f, "STKIBO", "55", {{"ToBranch", "002"}}, Lines("STKIBO", 3));
  // ITEM1 is at the receiving branch, ITEM2 only in the group master, ITEM3 nowhere.
  f.Hq(
      "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode) VALUES ('01','002','ITEM1','');"
      "INSERT INTO GSMMaster (StockCode, LinkCode, StockType, Description1) VALUES ('ITEM2','','S','Two'),"
      "('ITEM3','','S','Three');"
      "INSERT INTO GSMPrice (StockCode, LinkCode, PriceCode, Excl) VALUES ('ITEM2','','01',5),('ITEM3','','01',6)");
  const auto id = f.AddTrigger("STKIBO", {{"DocNo", "55"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(transferOut.calls, 1);
  // The two missing items are added after ITEM1, in line order.
  EXPECT_EQ(Rows(f.hqPath, "SELECT StockCode FROM STKMaster WHERE Branch = '002' ORDER BY RecID"),
            (std::vector<std::string>{"ITEM1", "ITEM2", "ITEM3"}));
  // One STKMSA trigger for branch 002 per added item.
  EXPECT_EQ(f.HqCount("SvrTrig", "Branch = '002' AND TxTp = 'STKMSA'"), 2);
  ExpectHqCopyEqualsBranch(f, "DocNo = '55'");
  // The branch header keeps status 3.
  EXPECT_EQ(f.BranchScalar("SELECT group_concat(Status) FROM STKDocHdr"), "3");
}

// The server killed after any commit of a transfer out's upload (each row
// ranged at the receiving branch, a parent's row by row, then the copy): the
// next delivery leaves HQ as one clean run does, the parent's every row ranged
// once.
TEST(StockDocumentUpload, KilledAfterAnyCommitOfATransferOutsUploadTheNextDeliveryCompletesIt) {
  // Each run builds its fixture through this lambda; the returned run drives one cycle.
  qtest::ExpectCompleteAfterACrashAtEveryCommit([](ServerFixture& f) {
    // Shared so that the run closure keeps the registered routine's object alive after this lambda
    // returns.
    const auto transferOut = std::make_shared<FollowOn>(f, "stkibo_Process");
    SeedDocument(f, "STKIBO", "55", {{"ToBranch", "002"}},
                 {{{"TxTp", "STKIBO"}}, {{"TxTp", "STKIBO"}, {"StockCode", "TEE"}, {"LinkCode", "BLUE"}}});
    f.Hq("INSERT INTO GSMMaster (StockCode, LinkCode, StockType, Description1) VALUES ('ITEM1','','S','One'),"
         "('TEE','','P','T-shirt'),('TEE','RED','S','T-shirt red'),('TEE','BLUE','S','T-shirt blue');"
         "INSERT INTO GSMPrice (StockCode, LinkCode, PriceCode, Excl) VALUES ('ITEM1','','01',5),"
         "('TEE','RED','01',6),('TEE','BLUE','01',6)");
    const auto id = f.AddTrigger("STKIBO", {{"DocNo", "55"}});
    return qtest::CrashRun{f.branchPath, id, [&f, transferOut] { f.RunCycle(); }};
  });
}

TEST(StockDocumentUpload, ATransferOutWithItemsThatCannotBeRangedIsRefusedAtTheBranch) {
  ServerFixture f;
  FollowOn transferOut(f, "stkibo_Process");
  // Four lines, all at status A; NOPE1 and NOPE2 are in neither master at HQ.
  SeedDocument(f, "STKIBO", "55", {{"ToBranch", "002"}},
               {{{"TxTp", "STKIBO"}, {"Status", "A"}},
                {{"TxTp", "STKIBO"}, {"Status", "A"}, {"StockCode", "NOPE1"}},
                {{"TxTp", "STKIBO"}, {"Status", "A"}},
                {{"TxTp", "STKIBO"}, {"Status", "A"}, {"StockCode", "NOPE2"}, {"LinkCode", "L"}}});
  f.Hq(
      "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode) VALUES ('01','002','ITEM1',''),('01','002','ITEM3','')");
  // An earlier HQ copy of the document stays as it was.
  AddRow(f.hqPath, "STKDocHdr", {{"CO", "01"}, {"Branch", "001"}, {"TxTp", "STKIBO"}, {"DocNo", "55"}});
  const auto hqBefore = TableRows(f.hqPath, "STKDocHdr");

  const auto id = f.AddTrigger("STKIBO", {{"DocNo", "55"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  // The message names NOPE2/L, with its LinkCode.
  EXPECT_EQ(f.Message(id), "TO Branch Items Range Error : [01/002]-[STKIBO] : 55 - (NOPE2/L)");
  EXPECT_EQ(transferOut.calls, 0);
  // Only the lines that could not be ranged are set to 5 at the branch; the header goes to 5 as
  // well.
  EXPECT_EQ(Rows(f.branchPath, "SELECT StockCode || ':' || Status FROM STKDocDet ORDER BY LineNo"),
            (std::vector<std::string>{"ITEM1:A", "NOPE1:5", "ITEM3:A", "NOPE2:5"}));
  EXPECT_EQ(f.BranchScalar("SELECT Status FROM STKDocHdr"), "5");
  // HQ keeps its earlier header, gets no lines, and STKMaster keeps its 2 rows, so nothing was
  // ranged.
  EXPECT_EQ(TableRows(f.hqPath, "STKDocHdr"), hqBefore);
  EXPECT_EQ(f.HqCount("STKDocDet"), 0);
  EXPECT_EQ(f.HqCount("STKMaster"), 2);
}

TEST(StockDocumentUpload, OnlyATransferOutIsRangeChecked) {
  // Both types carry ToBranch 002, yet nothing is ranged and the branch header stays 3.
  for (const std::string txTp : {"STKWHT", "STKADJ"}) {
    SCOPED_TRACE(txTp);
    ServerFixture f;
    FollowOn follow(f, txTp == "STKWHT" ? "stkwth_Process" : "sadj_Adjustments");
    SeedDocument(f, txTp, "9", {{"ToBranch", "002"}}, Lines(txTp));
    const auto id = f.AddTrigger(txTp, {{"DocNo", "9"}});
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9");
    EXPECT_EQ(f.HqCount("STKMaster"), 0);
    EXPECT_EQ(f.BranchScalar("SELECT group_concat(Status) FROM STKDocHdr"), "3");
  }
}

}  // namespace

namespace {

// Serial-PIN databases for the branch and HQ, named in the settings.
struct VpnDatabases {
  // Both databases come from vpn.sql in the fixture's directory; the context gets file names, not
  // paths.
  explicit VpnDatabases(ServerFixture& f)
      : brVpnPath(qtest::MakeDb(f.dir, "brvpn.db", "vpn.sql")), hqVpnPath(qtest::MakeDb(f.dir, "hqvpn.db", "vpn.sql")) {
    f.ctx.BrVPNDBName = "brvpn.db";
    f.ctx.HQVPNDBName = "hqvpn.db";
  }
  // Through AddRow, so every column not given gets seed-1 filler.
  void Pin(const std::string& path, const std::string& branch, const std::string& serial, const std::string& saleTxTp,
           const std::string& saleDocNo, const std::string& co = "01") const {
    AddRow(path, "PinMaster",
           {{"CO", co}, {"Branch", branch}, {"Serialno", serial}, {"SaleTxTp", saleTxTp}, {"SaleDocNo", saleDocNo}});
  }
  std::string brVpnPath, hqVpnPath;
};

// ServerFixture is listed first, so it is built before VpnDatabases, and handing *this to that
// constructor refers to an initialised base.
struct VpnFixture : ServerFixture, VpnDatabases {
  VpnFixture() : VpnDatabases(static_cast<ServerFixture&>(*this)) {}
  // Serials of one HQ branch, in insertion order.
  std::vector<std::string> HqPins(const std::string& branch) const {
    return Rows(hqVpnPath, "SELECT Serialno FROM PinMaster WHERE Branch = '" + branch + "' ORDER BY RecID");
  }
};

}  // namespace

TEST(SerialPinCopy, AVirtualCardLineCopiesTheDocumentsPinsToTheReceivingBranch) {
  VpnFixture f;
  FollowOn transfer(f, "stkwth_Process");
  SeedDocument(f, "STKWHT", "41", {{"ToBranch", "002"}},
               {{{"TxTp", "STKWHT"}}, {{"TxTp", "STKWHT"}, {"VirtualCard", "Y"}}});
  f.Pin(f.brVpnPath, "001", "S1", "STKWHT", "41");
  f.Pin(f.brVpnPath, "001", "S2", "STKWHT", "41");
  f.Pin(f.brVpnPath, "001", "S3", "STKWHT", "41");
  f.Pin(f.brVpnPath, "001", "S4", "STKWHT", "42");    // another document
  f.Pin(f.hqVpnPath, "002", "S2", "OLD", "1");        // held already: skipped
  f.Pin(f.hqVpnPath, "003", "S3", "OLD", "1");        // another branch's: no bar
  f.Pin(f.hqVpnPath, "002", "S1", "OLD", "1", "02");  // another company's: no bar
  const auto id = f.AddTrigger("STKWHT", {{"DocNo", "41"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(transfer.calls, 1);
  // S2 and the CO 02 S1 were already at branch 002. The copy adds S1 and S3, skipping S2 because
  // it is held, and leaving out S4 of document 42.
  EXPECT_EQ(f.HqPins("002"), (std::vector<std::string>{"S2", "S1", "S1", "S3"}));
  // Copied column for column, the branch replaced.
  EXPECT_EQ(TableRows(f.hqVpnPath, "PinMaster", "SaleTxTp = 'STKWHT'", "Branch"),
            TableRows(f.brVpnPath, "PinMaster", "SaleDocNo = '41' AND Serialno <> 'S2'", "Branch"));
  // The branch serial-PIN connection is closed after the cycle.
  EXPECT_FALSE(f.ctx.vData.BrVPN.Connected());

  // Again: every PIN is held, nothing more is written.
  const auto again = f.AddTrigger("STKWHT", {{"DocNo", "41"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.HqPins("002").size(), 4u);
}

TEST(SerialPinCopy, ALowerCaseVirtualCardFlagCopiesNothing) {
  VpnFixture f;
  FollowOn transfer(f, "stkwth_Process");
  // Only an upper-case Y counts.
  SeedDocument(f, "STKWHT", "41", {}, {{{"TxTp", "STKWHT"}, {"VirtualCard", "y"}}});
  f.Pin(f.brVpnPath, "001", "S1", "STKWHT", "41");
  const auto id = f.AddTrigger("STKWHT", {{"DocNo", "41"}});
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.HqPins("002").size(), 0u);
}

TEST(SerialPinCopy, AnSTKVPNTriggerCopiesTheTransferOutsPinsAndTellsTheBranch) {
  VpnFixture f;
  f.Pin(f.brVpnPath, "001", "S1", "STKIBO", "77");
  f.Pin(f.brVpnPath, "001", "S2", "STKIBO", "77");
  f.Pin(f.brVpnPath, "001", "S9", "STKWHT", "77");
  // Text1 names the receiving branch, 003; the other fields reappear in the trigger written at HQ.
  const std::map<std::string, std::string> trigger = {{"DocNo", "77"},        {"Text1", "003"},
                                                      {"Text2", "t2"},        {"Account", "ACC"},
                                                      {"CreateUser", "TILL"}, {"CreateDate", "2024/03/06"}};
  const auto id = f.AddTrigger("STKVPN", trigger);
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  // Only the STKIBO pins of document 77 are copied; S9 is a STKWHT pin.
  EXPECT_EQ(f.HqPins("003"), (std::vector<std::string>{"S1", "S2"}));
  EXPECT_EQ(Rows(f.hqPath,
                 "SELECT Status, CO, Branch, TxTp, DocNo, Text1, Text2, Account, CreateUser, CreateDate "
                 "FROM SvrTrig"),
            std::vector<std::string>{"0|01|003|STKVPN|77|003|t2|ACC|TILL|2024/03/06"});

  // Delivered again: nothing doubled, the branch told once.
  const auto again = f.AddTrigger("STKVPN", trigger);
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.HqPins("003").size(), 2u);
  // The trigger for the branch is written once across both deliveries.
  EXPECT_EQ(f.HqCount("SvrTrig"), 1);
  qtest::ExpectRedeliveryChangesNothing(f, again);
}

// A pin refused in the third batch leaves none of the document's pins at HQ;
// delivered again once HQ takes it, every pin is there once.
TEST(SerialPinCopy, PinsGoToHqInBatchesOf5000AllOrNone) {
  for (const bool planted : {false, true}) {
    SCOPED_TRACE(planted ? "third batch refused" : "all batches");
    VpnFixture f;
    // 12000 pins, S00001 to S12000, all for STKIBO 77.
    qtest::Exec(f.brVpnPath,
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
                "INSERT INTO PinMaster (CO, Branch, StockCode, Serialno, Serialpin, SaleTxTp, SaleDocNo) "
                "SELECT '01', '001', 'CARD', printf('S%05d', i), 'P' || i, 'STKIBO', '77' FROM n");
    // S11000 is pin 11000, in the third batch of 5000 (10001 to 12000).
    if (planted)
      RawExec(f.hqVpnPath,
              "CREATE TRIGGER planted BEFORE INSERT ON PinMaster WHEN NEW.Serialno = 'S11000' "
              "BEGIN SELECT RAISE(ABORT, 'planted failure'); END");
    const auto id = f.AddTrigger("STKVPN", {{"DocNo", "77"}, {"Text1", "002"}});
    f.RunCycle();
    EXPECT_EQ(f.Status(id), planted ? "5" : "9");
    // With the refusal, not even the first two batches remain.
    EXPECT_EQ(qtest::Scalar(f.hqVpnPath, "SELECT COUNT(*) FROM PinMaster"), planted ? "0" : "12000");
    if (planted) {
      EXPECT_EQ(f.Message(id).rfind("Error Saving VPN Pins - ", 0), 0u) << f.Message(id);
      EXPECT_EQ(f.HqCount("SvrTrig"), 0);
      RawExec(f.hqVpnPath, "DROP TRIGGER planted");
      // Sets the branch trigger back to '0' so the next cycle runs it again.
      f.Branch("UPDATE SvrTrig SET Status = '0' WHERE RecID = " + std::to_string(id));
      f.RunCycle();
      EXPECT_EQ(f.Status(id), "9") << f.Message(id);
      // Each serial is present exactly once after the second run.
      EXPECT_EQ(qtest::Scalar(f.hqVpnPath, "SELECT COUNT(DISTINCT Serialno) || '/' || COUNT(*) FROM PinMaster"),
                "12000/12000");
    }
  }
}

TEST(SerialPinCopy, WhatStopsTheCopyEndsFive) {
  struct Case {
    const char* name;
    bool configured;
    std::string message;
  };
  // The first case has pins only for document 78; the second has no database names set.
  const Case cases[] = {
      {"no PINs", true,
       "SysSTKVPN(stkvpn_ReadSourcePins) - There are NO Serial PINS For this Document :01/001]-[STKIBO] : 77"},
      {"no serial-PIN databases set", false, "Serial-PIN database not configured"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VpnFixture f;
    // The PIN row is still written in this case, so only the missing configuration explains the
    // message.
    if (!c.configured) f.ctx.BrVPNDBName = f.ctx.HQVPNDBName = "";
    f.Pin(f.brVpnPath, "001", "S1", "STKIBO", "78");
    const auto id = f.AddTrigger("STKVPN", {{"DocNo", "77"}, {"Text1", "002"}});
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id), c.message);
    // No trigger is written at HQ in either case.
    EXPECT_EQ(f.HqCount("SvrTrig"), 0);
  }
}

// The server killed after any commit of a PIN copy (the PINs in the HQ
// serial-PIN database, then the trigger telling the receiving branch; for a
// warehouse transfer with a virtual-card line the upload before them and its
// posting after): the next delivery leaves HQ and both PIN databases as one
// clean run does, no PIN twice, the branch told once.
TEST(SerialPinCopy, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  // STKVPN runs the PIN copy alone; STKWHT runs the upload, the copy and the posting.
  for (const std::string txTp : {"STKVPN", "STKWHT"}) {
    SCOPED_TRACE(txTp);
    qtest::ExpectCompleteAfterACrashAtEveryCommit([&](ServerFixture& f) {
      // VpnDatabases sits beside the ServerFixture the crash harness creates, because that harness
      // does not build a VpnFixture.
      const VpnDatabases vpn(f);
      // An STKVPN trigger copies STKIBO pins, so the pins use that type.
      const std::string saleTxTp = txTp == "STKVPN" ? "STKIBO" : txTp;
      for (const char* serial : {"S1", "S2", "S3"}) vpn.Pin(vpn.brVpnPath, "001", serial, saleTxTp, "77");
      // S2 is already held at 002, so each run must skip it.
      vpn.Pin(vpn.hqVpnPath, "002", "S2", "OLD", "1");
      if (txTp == "STKVPN") return qtest::CrashRun::OwnBranch(f, f.AddTrigger(txTp, {{"DocNo", "77"}, {"Text1", "002"}}));
      SeedDocument(f, txTp, "77", {{"ToBranch", "002"}},
                   {{{"TxTp", txTp}}, {{"TxTp", txTp}, {"VirtualCard", "Y"}}});
      f.Hq("INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode) VALUES ('01','001','ITEM1',''),"
           "('01','001','ITEM2','')");
      return qtest::CrashRun::OwnBranch(f, f.AddTrigger(txTp, {{"DocNo", "77"}}));
    });
  }
}
