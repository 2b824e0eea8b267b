// The single general-ledger line: its statement as SQL Server receives it,
// what it refuses (every test runs, the last failure counts) and what it cuts.
#include <gtest/gtest.h>

#include <string>

#include "records/RecordValues.h"
#include "records/vtGlgAccTxans.h"

using qrec::TGlgAccTxans;
using rectest::InsertedValue;

namespace {

// Every field the checks test is filled, so each case below changes only what it tests.
TGlgAccTxans ValidLine() {
  TGlgAccTxans l;
  l.Prepare();
  l.CO = "01";
  l.GLAccNo = 8400;
  l.GLTrace = 42;
  l.AP = 6;
  l.TranDate = "2024/03/07";
  l.TxTp = "DEBRCT";
  l.Details = "Receipt R1";
  l.Debit = 250.5;
  l.Amount = 250.5;
  l.DrCr = "D";
  l.SourceBranch = "002";
  l.Account = "D001";
  l.DocNo = "R1";
  l.DTODate = "2024/03/07";
  l.DTOTime = "09:05:03";
  l.DTOUser = "HQSVR";
  l.DTOMacID = "1A2B3C4D";
  return l;
}

}  // namespace

TEST(GlgAccTxans, StatementAsSqlServerReceivesIt) {
  TGlgAccTxans l = ValidLine();
  l.Remarks = "O'Neill";
  // 0.000001 is written as '1E-6'. Columns never set go in as '0' or '', and every name, the
  // table's too, is bracketed.
  l.VATAmount = 0.000001;
  l.ReconNo = -3;
  ASSERT_EQ(l.GenerateSQL(), "0");
  EXPECT_EQ(l.ReturnSQL(),
            "INSERT INTO [GLGAccTxans] ( [CO], [GLAccNo], [GLSubAccNo], [GLTrace], [AP], [TranDate], [TxTp], "
            "[Details], [Debit], [Credit], [Amount], [DrCr], [SourceBranch], [Remarks], [Account], [DocNo], [Ref1], "
            "[Ref2], [Ref3], [DTODate], [DTOTime], [DTOUser], [DTOMacID], [DocTxTp], [CostCenter], [Reversal], "
            "[Recon], [ReconDate], [PostingDate], [VATCode], [VATAmount], [ReconNo] ) VALUES ( "
            "'01','8400','0','42','6','2024/03/07','DEBRCT','Receipt R1','250.5','0','250.5','D','002','O''Neill',"
            "'D001','R1','','','','2024/03/07','09:05:03','HQSVR','1A2B3C4D','','','','','','','','1E-6','-3')");
}

// Each check runs, and the reported result is the last failure in check order. So a blank company
// together with a blank side reports 7, not 1. The four stamp checks share code 8 and differ only
// in their text.
TEST(GlgAccTxans, EveryTestRunsAndTheLastFailureIsReported) {
  const struct {
    const char* name;
    void (*change)(TGlgAccTxans&);
    const char* result;
  } cases[] = {
      {"valid", [](TGlgAccTxans&) {}, "0"},
      {"negative amount is valid", [](TGlgAccTxans& l) { l.Amount = -250.5; }, "0"},
      {"company of blanks", [](TGlgAccTxans& l) { l.CO = "  "; }, "1 - Company Code is Blank"},
      {"account 0", [](TGlgAccTxans& l) { l.GLAccNo = 0; }, "2 - GL Account Number is Blank"},
      {"period 0", [](TGlgAccTxans& l) { l.AP = 0; }, "3 - Accounting Period is Blank"},
      {"type", [](TGlgAccTxans& l) { l.TxTp = ""; }, "4 - Transaction Type is Blank"},
      {"date", [](TGlgAccTxans& l) { l.TranDate = ""; }, "5 - Transaction Date is Blank"},
      {"amount 0 with a debit set: only Amount counts",
       [](TGlgAccTxans& l) {
         l.Amount = 0;
         l.Debit = 250.5;
       },
       "6 - Amount is Blank"},
      {"side", [](TGlgAccTxans& l) { l.DrCr = " "; }, "7 - Debit/Credit Indicator is Blank"},
      {"stamp date", [](TGlgAccTxans& l) { l.DTODate = ""; }, "8 - TimeStamp : Date is Blank"},
      {"stamp user", [](TGlgAccTxans& l) { l.DTOUser = ""; }, "8 - TimeStamp : User Code is Blank"},
      {"stamp time and machine: the later test wins",
       [](TGlgAccTxans& l) {
         l.DTOTime = "";
         l.DTOMacID = "";
       },
       "8 - TimeStamp : MacID is Blank"},
      {"company and side: the later test wins",
       [](TGlgAccTxans& l) {
         l.CO = "";
         l.DrCr = "";
       },
       "7 - Debit/Credit Indicator is Blank"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TGlgAccTxans l = ValidLine();
    c.change(l);
    EXPECT_EQ(l.GenerateSQL(), c.result);
  }
}

TEST(GlgAccTxans, CutsAndBlanks) {
  TGlgAccTxans l = ValidLine();
  l.Details = std::string(120, 'x');
  l.VATCode = "SZX";
  // The 51 characters are cut to 50, leaving 49 r's and one quote. Doubling that quote and adding
  // the outer quotes gives "'" + 49 r's + "'''".
  l.Remarks = std::string(49, 'r') + "''";  // cut before the quotes are doubled
  ASSERT_EQ(l.GenerateSQL(), "0");
  const std::string sql = l.ReturnSQL();
  // Details is cut from 120 to 100 characters, and VATCode to 2.
  EXPECT_EQ(InsertedValue<TGlgAccTxans>(sql, "Details"), "'" + std::string(100, 'x') + "'");
  EXPECT_EQ(InsertedValue<TGlgAccTxans>(sql, "VATCode"), "'SZ'");
  EXPECT_EQ(InsertedValue<TGlgAccTxans>(sql, "Remarks"), "'" + std::string(49, 'r') + "'''");
  // No "N" default for the flags.
  EXPECT_EQ(InsertedValue<TGlgAccTxans>(sql, "Reversal"), "''");
  EXPECT_EQ(InsertedValue<TGlgAccTxans>(sql, "Recon"), "''");
}

TEST(GlgAccTxans, AFailureBlanksTheEarlierStatement) {
  TGlgAccTxans l = ValidLine();
  // A later failure must not leave the first statement in place: ReturnSQL throws until a
  // generation succeeds again.
  ASSERT_EQ(l.GenerateSQL(), "0");
  l.Amount = 0;
  EXPECT_EQ(l.GenerateSQL(), "6 - Amount is Blank");
  EXPECT_THROW((void)l.ReturnSQL(), qrec::RecordError);
  l.Amount = 1;
  ASSERT_EQ(l.GenerateSQL(), "0");
  // '1','D' is the new Amount followed by DrCr, showing that the statement was rebuilt.
  EXPECT_NE(l.ReturnSQL().find("'1','D'"), std::string::npos);
}

// Writers of the table that build their own statements take the widths from
// here: a column found as the database finds it, whatever the letter case.
TEST(GlgAccTxans, OtherWritersCutByTheSameWidths) {
  // CostCenter's width is 10, so "CENTRE-NORTH" loses its last two letters. QAs cuts first and
  // then doubles the quotes, as the record does.
  EXPECT_EQ(TGlgAccTxans::CutAs("Remarks", std::string(60, 'r')), std::string(50, 'r'));
  EXPECT_EQ(TGlgAccTxans::CutAs("costcenter", "CENTRE-NORTH"), "CENTRE-NOR");
  EXPECT_EQ(TGlgAccTxans::CutAs("DocNo", "INV1"), "INV1");
  EXPECT_EQ(TGlgAccTxans::QAs("Remarks", std::string(49, 'r') + "'s"), "'" + std::string(49, 'r') + "'''");
  // A name the table does not have, or a column that holds no text, is a
  // mistake of the caller's and never passes as an uncut value.
  EXPECT_THROW((void)TGlgAccTxans::CutAs("Remark", "x"), qrec::RecordError);
  EXPECT_THROW((void)TGlgAccTxans::CutAs("GLAccNo", "8400"), qrec::RecordError);
}
