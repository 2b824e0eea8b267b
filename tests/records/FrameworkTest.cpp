// The record framework itself: the statement forms a class builds from its
// column list (bare and bracketed INSERTs, fixed and unwritten columns, UPDATE
// lists in their own order with literal leads, the one-statement upsert) and
// the copy of a source row into a record.
#include <gtest/gtest.h>

#include <string>

#include "db/DbError.h"
#include "records/RecordClass.h"
#include "records/RecordValues.h"
#include "records/TableColumns.h"
#include "records/Upsert.h"
#include "records/vtDOCBins.h"
#include "records/vtDocDetails.h"
#include "support/TestDb.h"

using namespace qrec;

namespace {

// A stock-balance-like record with every kind of column the framework knows.
// clang-format off
#define QREC_TSTOCKSAMPLE_COLUMNS(C)                 \
  C("CO",        CO,          Text,    5, AsIs)       \
  C("StockCode", StockCode,   Text,    0, AsIs)       \
  C("LinkCode",  NoProperty,  Const,   0, Fixed(""))  \
  C("Onhand",    Onhand,      Float,   0, AsIs)       \
  C("Dispatch",  DispatchQty, Float,   0, AsIs)       \
  C("Cases",     Cases,       Integer, 0, AsIs)       \
  C("BinLoc1",   BinLoc1,     Text,    0, AsIs)       \
  C("BCurr",     BCurr,       Float,   0, NotWritten) \
  C("Damaged",   NoProperty,  Const,   0, Fixed("0"))
// clang-format on

class TStockSample : public Record<TStockSample> {
 public:
  // Expands the column list into the record's properties and column table. Const columns have no
  // property and write their Fixed text; BCurr is a property that never reaches an INSERT. The
  // width 5 on CO cuts "CO-0001" to 'CO-00'.
  QREC_PROPERTIES(TStockSample, QREC_TSTOCKSAMPLE_COLUMNS)

  void Prepare() { ResetColumns(); }

  // Returns "0" on success or a code and message, and stores the statement for ReturnSQL. Failed
  // checks return through Fail before any SQL is built.
  [[nodiscard]] std::string GenerateSQL() {
    Begin();
    // Both checks always run; with CO and StockCode both blank, the reported code is "3", the
    // later check.
    Checks checks(Order::LastFailure);
    checks.Blank(CO, "1", "Company Code is Blank");
    checks.Blank(StockCode, "3", "Stock Code is Blank");
    if (checks.Failed()) return Fail(checks);
    // Value quotes, cuts and doubles quotes, so 'IT''EM' appears both in the key and in the SET
    // list.
    const std::string key = " WHERE CO = " + Value("CO") + " AND StockCode = " + Value("StockCode");
    // Entries with an Omit rule drop out when their value is zero or all blanks. The bare
    // "StockCode" entry always assigns [StockCode], so the SET list is never empty even when all
    // the others drop out.
    const std::string update = "UPDATE STKSample SET " +
                               Assignments({{"[Onhand] = [Onhand] + ", "Onhand", Omit::WhenZero},
                                            {"[Dispatch] = [Dispatch] + ", "DispatchQty", Omit::WhenZero},
                                            {"CASES    = CASES    + ", "Cases", Omit::WhenZero},
                                            {"[BinLoc1] = ", "BinLoc1", Omit::WhenBlank},
                                            "StockCode"}) +
                               key;
    // UpsertSQL wraps the pieces as IF EXISTS (the select with an update lock) followed by the
    // update, ELSE the insert. Names::Bare gives unbracketed names, with the fixed LinkCode and
    // Damaged and without BCurr.
    return Succeed(UpsertSQL("SELECT RECID FROM STKSample" + key, update, InsertSQL("STKSample", Names::Bare)));
  }
};

QREC_DEFINE_COLUMNS(TStockSample, QREC_TSTOCKSAMPLE_COLUMNS)

TEST(RecordFramework, UpsertWithEveryPieceSet) {
  // Every piece is set, so every SET entry appears. BCurr's 99 shows up nowhere, and the leading
  // blank of " A1" is kept.
  TStockSample s;
  s.Prepare();
  s.CO = "CO-0001";
  s.StockCode = "IT'EM";
  s.Onhand = -2;
  s.DispatchQty = 0.5;
  s.Cases = 3;
  s.BinLoc1 = " A1";
  s.BCurr = 99;
  ASSERT_EQ(s.GenerateSQL(), "0");
  EXPECT_EQ(s.ReturnSQL(),
            "IF EXISTS ( SELECT RECID FROM STKSample WITH (UPDLOCK, HOLDLOCK) WHERE CO = 'CO-00' "
            "AND StockCode = 'IT''EM' ) "
            "UPDATE STKSample SET [Onhand] = [Onhand] + '-2',[Dispatch] = [Dispatch] + '0.5',"
            "CASES    = CASES    + '3',[BinLoc1] = ' A1',[StockCode] = 'IT''EM'"
            " WHERE CO = 'CO-00' AND StockCode = 'IT''EM'"
            " ELSE INSERT INTO STKSample ( CO, StockCode, LinkCode, Onhand, Dispatch, Cases, BinLoc1, Damaged )"
            " VALUES ( 'CO-00','IT''EM','','-2','0.5','3',' A1','0')");
}

// Zero amounts and an all-blank bin drop out of the SET list only; the INSERT still writes '0' and
// the three blanks as they stand.
TEST(RecordFramework, UpsertLeavesOutZeroAndBlankAssignments) {
  TStockSample s;
  s.Prepare();
  s.CO = "01";
  s.StockCode = "ITEM";
  s.BinLoc1 = "   ";
  ASSERT_EQ(s.GenerateSQL(), "0");
  EXPECT_EQ(s.ReturnSQL(),
            "IF EXISTS ( SELECT RECID FROM STKSample WITH (UPDLOCK, HOLDLOCK) WHERE CO = '01' AND StockCode = 'ITEM' ) "
            "UPDATE STKSample SET [StockCode] = 'ITEM' WHERE CO = '01' AND StockCode = 'ITEM'"
            " ELSE INSERT INTO STKSample ( CO, StockCode, LinkCode, Onhand, Dispatch, Cases, BinLoc1, Damaged )"
            " VALUES ( '01','ITEM','','0','0','0','   ','0')");
}

// Every existence test the writers send, in the shapes they send it: the
// update lock goes right after the table, in place of a NOLOCK hint, and
// nothing else of the text moves.
TEST(RecordFramework, UpsertExistenceTestHoldsAnUpdateLock) {
  // The lock hint goes straight after the table name and replaces a NOLOCK written in any case or
  // spacing. Blanks around it stay where they were. A "from" in brackets or inside a quoted string
  // is not the FROM clause, and with no WHERE the hint goes at the end.
  const struct {
    const char* exists;
    const char* sent;
  } cases[] = {
      {"SELECT RECID FROM STKBalance WHERE CO = '01'",
       "SELECT RECID FROM STKBalance WITH (UPDLOCK, HOLDLOCK) WHERE CO = '01'"},
      {" SELECT RECID FROM STKDAILYSTATS WHERE CO = '01'",
       " SELECT RECID FROM STKDAILYSTATS WITH (UPDLOCK, HOLDLOCK) WHERE CO = '01'"},
      {"SELECT RECID FROM CRDBalances  WHERE [CO] = '01'",
       "SELECT RECID FROM CRDBalances WITH (UPDLOCK, HOLDLOCK)  WHERE [CO] = '01'"},
      {"SELECT [RecID] FROM STKBalance WITH (NOLOCK)  WHERE [CO] = '01'",
       "SELECT [RecID] FROM STKBalance WITH (UPDLOCK, HOLDLOCK)  WHERE [CO] = '01'"},
      {"SELECT [RecID] FROM [STKDailyStats] WITH (NOLOCK) WHERE [CO] = '01'",
       "SELECT [RecID] FROM [STKDailyStats] WITH (UPDLOCK, HOLDLOCK) WHERE [CO] = '01'"},
      {"SELECT [RecID] FROM [POSPayOuts]with( nolock )WHERE [CO] = '01'",
       "SELECT [RecID] FROM [POSPayOuts]WITH (UPDLOCK, HOLDLOCK)WHERE [CO] = '01'"},
      {"select [from] from DEBDeals where [Note] = 'FROM x WITH (NOLOCK)'",
       "select [from] from DEBDeals WITH (UPDLOCK, HOLDLOCK) where [Note] = 'FROM x WITH (NOLOCK)'"},
      {"SELECT Comno FROM PURCOMSTPR", "SELECT Comno FROM PURCOMSTPR WITH (UPDLOCK, HOLDLOCK)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(qrec::UpsertSQL(c.exists, "UPDATE t", "INSERT t"),
              std::string("IF EXISTS ( ") + c.sent + " ) UPDATE t ELSE INSERT t")
        << c.exists;
}

// ColumnOf finds a column by its property name and throws for an unknown one. An unwritten column
// still has a value for Value, and Prepare resets it to 0.
TEST(RecordFramework, ColumnListKnowsKindsAndUnwrittenProperties) {
  EXPECT_EQ(TStockSample::ColumnOf("DispatchQty").name, "Dispatch");
  EXPECT_EQ(TStockSample::ColumnOf("Cases").kind(), Kind::Integer);
  EXPECT_FALSE(TStockSample::ColumnOf("BCurr").Written());
  EXPECT_THROW((void)TStockSample::ColumnOf("NoSuchProperty"), RecordError);
  TStockSample s;
  s.Prepare();
  s.BCurr = 12.5;
  EXPECT_EQ(s.Value("BCurr"), "'12.5'");
  s.Prepare();
  EXPECT_EQ(s.BCurr, 0);
}

// A statement that writes a record's row in an order, letter case and blanks
// of its own takes its names from the record's list, and its values from the
// record's properties in that order.
TEST(RecordFramework, AStatementOfItsOwnOrderTakesTheRecordsColumns) {
  // The copy list drops the two fixed columns and BCurr, leaving six; AllColumnsOf keeps BCurr and
  // so counts 7 of the 9.
  const CopyColumns written = ColumnsOf<TStockSample>();
  EXPECT_EQ(BracketedNames(written), "[CO], [StockCode], [Onhand], [Dispatch], [Cases], [BinLoc1]")
      << "fixed and unwritten columns are no copy's";
  EXPECT_EQ(AllColumnsOf<TStockSample>().size(), 7u) << "the unwritten one counted, the fixed ones not";
  // Cases and Onhand move to just after CO, which is found whatever its case: CO, Cases, Onhand,
  // StockCode, Dispatch, BinLoc1. ColumnsSpelled then renames StockCode to STOCKCODE.
  CopyColumns own = ColumnsMoved(written, "co", {"Cases", "Onhand"});
  own = ColumnsSpelled(own, {"STOCKCODE"});
  // {"cases", 3} puts three blanks after the comma that follows [Cases], in place of the usual
  // one.
  const std::string names = BracketedNames(own, {{"cases", 3}});
  EXPECT_EQ(names, "[CO], [Cases],   [Onhand], [STOCKCODE], [Dispatch], [BinLoc1]");

  TStockSample s;
  s.Prepare();
  s.CO = "0123456789";
  s.StockCode = "ITEM";
  s.Onhand = 2.5;
  s.DispatchQty = 1;
  s.Cases = 3;
  s.BinLoc1 = "A";
  // Values follow the moved order. CO is cut to its width of 5, '01234', and the override keyed
  // "binloc1" replaces BinLoc1's "A" with 'B'.
  EXPECT_EQ(RecordInsert(s, "STKSample", names, own, {{"binloc1", "B"}}),
            "INSERT INTO STKSample ( " + names + " ) VALUES ( '01234','3','2.5','ITEM','1','B')")
      << "texts cut as the record cuts them; a set value found without regard to case";
  // With AsTheyStand, CO goes in uncut.
  EXPECT_EQ(RecordInsert(s, "STKSample", names, own, {}, Texts::AsTheyStand),
            "INSERT INTO STKSample ( " + names + " ) VALUES ( '0123456789','3','2.5','ITEM','1','A')");

  // It throws for an anchor that is not in the list, for moving in an unwritten column, and for
  // respelling a fixed column.
  EXPECT_THROW((void)ColumnsMoved(written, "NoSuch", {"CO"}), RecordError);
  EXPECT_THROW((void)ColumnsMoved(written, "CO", {"BCurr"}), RecordError) << "an unwritten column is not moved in";
  EXPECT_THROW((void)ColumnsSpelled(written, {"Damaged"}), RecordError);
}

// ---- Copying a source row ---------------------------------------------------

class CopyRowTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so dir must be declared before path, and path before
  // branch.
  CopyRowTest() : path(qtest::MakeDb(dir, "branch.db")), branch(qtest::OpenDb(path)) {}
  qtest::TempDir dir;
  std::string path;
  std::unique_ptr<qdb::DbConnection> branch;
};

TEST_F(CopyRowTest, AWholeBranchLineCopiesIntoTheSameStatement) {
  TDocDetails original;
  original.Prepare();
  // Distinct values in every property mean that a column read into the wrong property would change
  // the statement.
  rectest::FillDistinct(original);
  ASSERT_EQ(original.GenerateSQL(), "0");
  branch->ExecuteBatch(original.ReturnSQL());

  const auto rows = branch->Query("SELECT * FROM DOCDetails");
  TDocDetails copy;
  copy.Prepare();
  CopyRow(copy, rows);
  ASSERT_EQ(copy.GenerateSQL(), "0");
  // The copy yields the same statement, so every written column makes the round trip.
  EXPECT_EQ(copy.ReturnSQL(), original.ReturnSQL());
  // The database holds the Wh the statement wrote, cut to 5, and so the copy holds the cut value.
  EXPECT_EQ(copy.Wh, qplat::CutText(original.Wh, 5));
}

// NULL becomes "" or 0 and overwrites stale values, names match in any letter case, and a number
// read into a text property becomes its text, "12.5".
TEST_F(CopyRowTest, NullReadsAsBlankOrZeroAndNamesIgnoreCase) {
  const auto rows = branch->Query(
      "SELECT NULL AS co, '002' AS BRANCH, NULL AS txtp, NULL AS TillNo, 'D1' AS DocNo, NULL AS Account, "
      "NULL AS TranDate, NULL AS LINENO, 12.5 AS StockCode, NULL AS LinkCode, NULL AS BinLoc, NULL AS Quantity");
  TDOCBins b;
  b.Prepare();
  b.CO = "stale";
  b.Quantity = 9;
  b.LineNo = 9;
  CopyRow(b, rows);
  EXPECT_EQ(b.CO, "");
  EXPECT_EQ(b.Branch, "002");
  EXPECT_EQ(b.DocNo, "D1");
  EXPECT_EQ(b.StockCode, "12.5");
  EXPECT_EQ(b.Quantity, 0);
  EXPECT_EQ(b.LineNo, 0);
  // DocTable is not a column, so CopyRow leaves its value of "DOC" as it was.
  EXPECT_EQ(b.DocTable, "DOC") << "control properties are not columns";
}

// HQ's sub-row tables alone hold the source branch: the server sets it, a
// branch row (whose database may predate the column) never gives it, and a
// table of the family without the column is written without it.
TEST_F(CopyRowTest, ADocTableOnlyColumnIsTheServersAndWrittenIntoTheDocTableAlone) {
  const std::string bin = "SELECT '01' AS CO, '000' AS Branch, 'POSASL' AS TxTp, '01' AS TillNo, 'S1' AS DocNo, "
                          "'D1' AS Account, '' AS TranDate, 1 AS LineNo, 'ITEM1' AS StockCode, '' AS LinkCode, "
                          "'A1' AS BinLoc, 1 AS Quantity";
  // The same checks run on a source row without SourceBranch and on one with '009'; in both, the
  // value set on the record stays.
  for (const std::string source : {bin, bin + ", '009' AS SourceBranch"}) {
    SCOPED_TRACE(source);
    TDOCBins b;
    b.Prepare();
    b.SourceBranch = "002";
    CopyRow(b, branch->Query(source));
    EXPECT_EQ(b.SourceBranch, "002");
    ASSERT_EQ(b.GenerateSQL(), "0");
    EXPECT_EQ(rectest::InsertedValue<TDOCBins>(b.ReturnSQL(), "SourceBranch"), "'002'");
    // With a non-DOC table the statement leaves the SourceBranch column out entirely.
    b.DocTable = "ORD";
    ASSERT_EQ(b.GenerateSQL(), "0");
    EXPECT_EQ(b.ReturnSQL().find("SourceBranch"), std::string::npos) << b.ReturnSQL();
  }
}

TEST_F(CopyRowTest, BadSourceValuesRaiseNamingTheField) {
  const std::string rest = " '01' AS CO, '' AS Branch, '' AS TxTp, '' AS TillNo, '' AS DocNo, '' AS Account, "
                           "'' AS TranDate, '' AS StockCode, '' AS LinkCode";
  // One record serves all three attempts, each of which must throw before it uses the row.
  TDOCBins b;
  b.Prepare();
  try {
    // The row lacks BinLoc, so FieldNotFound must name it.
    CopyRow(b, branch->Query("SELECT" + rest + ", 1 AS LineNo, 2 AS Quantity"));
    ADD_FAILURE() << "a missing field was not noticed";
  } catch (const qdb::FieldNotFound& e) {
    EXPECT_NE(std::string(e.what()).find("BinLoc"), std::string::npos) << e.what();
  }
  try {
    CopyRow(b, branch->Query("SELECT" + rest + ", '' AS BinLoc, 1 AS LineNo, 'abc' AS Quantity"));
    ADD_FAILURE() << "a text read as a number";
  } catch (const qdb::DbError& e) {
    EXPECT_NE(std::string(e.what()).find("Quantity"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("abc"), std::string::npos) << e.what();
  }
  try {
    // 3000000000 exceeds a 32-bit LineNo; the copy must raise an error naming the field, not store
    // a wrapped value.
    CopyRow(b, branch->Query("SELECT" + rest + ", '' AS BinLoc, 3000000000 AS LineNo, 1 AS Quantity"));
    ADD_FAILURE() << "a line number beyond 32 bits was cut";
  } catch (const qdb::DbError& e) {
    EXPECT_NE(std::string(e.what()).find("LineNo"), std::string::npos) << e.what();
  }
}

}  // namespace
