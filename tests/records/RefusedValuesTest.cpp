// Values HQ does not store, refused in the one place every row passes: a
// record class's statement, the plain column copy and a record written in a
// statement's own column order. A date column must name a day that exists; a
// number must be finite, and a number taken from a source row must lie below
// the amounts HQ holds.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "db/DbError.h"
#include "records/RecordClass.h"
#include "records/RowCopy.h"
#include "records/TableColumns.h"
#include "records/ValueChecks.h"
#include "records/vtDOCBins.h"
#include "records/vtDebTxan.h"
#include "support/TestDb.h"

using namespace qrec;

namespace {

TDebTxan Receipt() {
  TDebTxan d;
  d.Prepare();
  d.CO = "01";
  d.Branch = "001";
  d.Account = "D100";
  d.TranDate = "2024/03/07";
  d.AP = 100;
  d.TxTp = "DEBPMT";
  d.Amount = 250;
  d.DrCr = "C";
  d.DTODate = "2024/03/07";
  return d;
}

TEST(RefusedValues, ARecordNamesTheDateColumnAndItsValue) {
  const struct {
    std::string tranDate, result;
  } cases[] = {
      {"2024/02/29", "0"},
      {"2024/3/1", "0"},
      {"2026/02/28", "0"},
      {"2026/02/29", "95 - Field TranDate: '2026/02/29' is not a valid date (yyyy/mm/dd)"},
      {"2026/02/30", "95 - Field TranDate: '2026/02/30' is not a valid date (yyyy/mm/dd)"},
      {"2026/13/01", "95 - Field TranDate: '2026/13/01' is not a valid date (yyyy/mm/dd)"},
      {"abc", "95 - Field TranDate: 'abc' is not a valid date (yyyy/mm/dd)"},
      // blank is no refusal of the value: the class's own test answers it
      {"", "4 - Transaction Date is Blank"},
  };
  for (const auto& c : cases) {
    TDebTxan d = Receipt();
    d.TranDate = c.tranDate;
    EXPECT_EQ(d.GenerateSQL(), c.result) << c.tranDate;
    if (c.result != "0") {
      EXPECT_THROW((void)d.ReturnSQL(), RecordError) << c.tranDate;
    }
  }
}

TEST(RefusedValues, ARefusedValueOutranksTheClassesOwnFailure) {
  TDebTxan d = Receipt();
  d.Account = "";  // the class's own failure
  d.PostingDate = "2024/02/30";
  EXPECT_EQ(d.GenerateSQL(), "95 - Field PostingDate: '2024/02/30' is not a valid date (yyyy/mm/dd)");
  EXPECT_EQ(d.ErrorCode(), "95");
}

TEST(RefusedValues, ARecordRefusesANumberThatIsNotFiniteButNotALargeFigureOfItsOwn) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double amount;
    std::string result;
  } cases[] = {
      {inf, "95 - Field Amount: 'INF' is not a finite number"},
      {-inf, "95 - Field Amount: '-INF' is not a finite number"},
      {std::numeric_limits<double>::quiet_NaN(), "95 - Field Amount: 'NAN' is not a finite number"},
      // a figure the processor set itself is its own affair: only source rows are bounded
      {1.5e20, "0"},
  };
  for (const auto& c : cases) {
    TDebTxan d = Receipt();
    d.Amount = c.amount;
    EXPECT_EQ(d.GenerateSQL(), c.result) << c.amount;
  }
  // A figure the class itself puts in a column is checked as well.
  TDebTxan d = Receipt();
  d.D030 = inf;
  EXPECT_EQ(d.GenerateSQL(), "95 - Field D030: 'INF' is not a finite number");
}

class SourceRows : public ::testing::Test {
 protected:
  SourceRows() : path(qtest::MakeDb(dir, "branch.db")), branch(qtest::OpenDb(path)) {}
  qdb::ResultSet Row(const std::string& select) { return branch->Query("SELECT " + select); }
  qtest::TempDir dir;
  std::string path;
  std::unique_ptr<qdb::DbConnection> branch;
};

const char* const kBin =
    "'01' AS CO, '001' AS Branch, 'POSCSH' AS TxTp, 'T1' AS TillNo, 'S1' AS DocNo, 'CASH' AS Account, "
    "'2024/03/07' AS TranDate, 1 AS LineNo, 'A1' AS StockCode, '' AS LinkCode, 'B1' AS BinLoc, ";

TEST_F(SourceRows, ACopiedNumberMustLieBelowTheAmountsHqHolds) {
  const struct {
    std::string quantity;  // as the source row holds it
    std::string refusal;   // empty: copied
  } cases[] = {
      {"999999999999999", ""},
      {"-999999999999999", ""},
      {"12.5", ""},
      {"1e15", "Field Quantity: '1E15' is out of range (magnitude must be below 1E15)"},
      {"-1e15", "Field Quantity: '-1E15' is out of range (magnitude must be below 1E15)"},
      {"1e308", "Field Quantity: '1E308' is out of range (magnitude must be below 1E15)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.quantity);
    const auto row = Row(std::string(kBin) + c.quantity + " AS Quantity");
    TDOCBins b;
    b.Prepare();
    try {
      CopyRow(b, row);
      EXPECT_EQ(c.refusal, "");
      EXPECT_EQ(b.GenerateSQL(), "0");
    } catch (const qdb::DbError& e) {
      EXPECT_EQ(std::string(e.what()), c.refusal);
    }
    // The plain copy of the same row answers alike.
    try {
      (void)CopyInsert("DOCBins", ColumnsOf<TDOCBins>(), row, {{"SourceBranch", "001"}});
      EXPECT_EQ(c.refusal, "");
    } catch (const qdb::DbError& e) {
      EXPECT_EQ(std::string(e.what()), c.refusal);
    }
  }
}

TEST_F(SourceRows, APlainCopyNamesTheDateColumnAndItsValue) {
  const auto& columns = POSCHEQMSTColumns();
  const struct {
    std::string tranDate, refusal;
  } cases[] = {
      {"2024/02/29", ""},
      {"", ""},
      {"2026/02/30", "Field TranDate: '2026/02/30' is not a valid date (yyyy/mm/dd)"},
      {"abc", "Field TranDate: 'abc' is not a valid date (yyyy/mm/dd)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tranDate);
    const auto row = Row("'01' AS CO, '001' AS Branch, " + qplat::Q(c.tranDate) +
                         " AS TranDate, 'D100' AS Account, '' AS Name, 'no day' AS CheqDate, '' AS Cheqno, "
                         "'' AS CheqAccNo, '' AS CheqName, '' AS Cheqbank, '' AS Phone, '' AS Idno, 10 AS Amount, "
                         "'' AS Supervisor, '' AS DocTxTp, '' AS Docno, '' AS Tillno, '' AS DepositDate, "
                         "'' AS Status, '' AS RescheduleDate, '2024/03/07' AS DTODate, '' AS DTOTime, "
                         "'' AS DTOUser, '' AS DTOMacID, '' AS Comment, '' AS PdcIndicator");
    try {
      const std::string sql = CopyInsert("POSCHEQMST", columns, row);
      EXPECT_EQ(c.refusal, "");
      EXPECT_NE(sql.find("'" + c.tranDate + "'"), std::string::npos) << sql;
    } catch (const qdb::DbError& e) {
      EXPECT_EQ(std::string(e.what()), c.refusal);
    }
    try {
      (void)CopyAssignments(columns, row);
      EXPECT_EQ(c.refusal, "");
    } catch (const qdb::DbError& e) {
      EXPECT_EQ(std::string(e.what()), c.refusal);
    }
    // The server's own value for the column is its own.
    EXPECT_NO_THROW((void)CopyInsert("POSCHEQMST", columns, row, {{"TranDate", "2024/03/07"}}));
  }
}

TEST(RefusedValues, ARecordInAStatementsOwnOrderIsRefusedAlike) {
  TDebTxan t = Receipt();
  t.TranDate = "2026/02/30";
  const CopyColumns columns = {{"TranDate", CopyKind::Text}, {"Amount", CopyKind::Float}};
  try {
    (void)RecordInsert(t, "DEBTxan", "[TranDate], [Amount]", columns);
    ADD_FAILURE() << "written";
  } catch (const qdb::DbError& e) {
    EXPECT_EQ(std::string(e.what()), "Field TranDate: '2026/02/30' is not a valid date (yyyy/mm/dd)");
  }
  EXPECT_NO_THROW((void)RecordInsert(t, "DEBTxan", "[TranDate], [Amount]", columns, {{"TranDate", "2026/02/28"}}));
  t.TranDate = "2026/02/28";
  t.Amount = std::numeric_limits<double>::infinity();
  try {
    (void)RecordInsert(t, "DEBTxan", "[TranDate], [Amount]", columns);
    ADD_FAILURE() << "written";
  } catch (const qdb::DbError& e) {
    EXPECT_EQ(std::string(e.what()), "Field Amount: 'INF' is not a finite number");
  }
}

TEST(RefusedValues, OnlyColumnsThatHoldDatesEverywhereAreDates) {
  for (const char* date : {"TranDate", "TRANDATE", "TxanDate", "PostingDate", "PostDate", "DocDate", "GrvDate",
                           "DTODate", "dtodate"})
    EXPECT_TRUE(IsDateColumn(date)) << date;
  for (const char* other : {"CardExpDate", "DateCreated", "CashUpdate", "Consolidate", "DTOTime", "TranTime",
                            "CreateDate", "Text1", "Date"})
    EXPECT_FALSE(IsDateColumn(other)) << other;
}

}  // namespace
