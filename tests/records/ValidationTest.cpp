// What each record class refuses, in which order, what it fills in and what it
// cuts. Each table starts from a row the class accepts and changes a few
// fields.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "records/RecordCases.h"
#include "records/RecordFixture.h"
#include "records/RecordValues.h"
#include "records/vtDOCBins.h"
#include "records/vtDOCDetLineDisp.h"
#include "records/vtDOCSerials.h"
#include "records/vtDOCSignatures.h"
#include "records/vtDOCSizes.h"
#include "records/vtDocDetails.h"
#include "records/vtDocHeader.h"
#include "records/vtDocPayments.h"
#include "records/vtPosLBTxan.h"
#include "records/vtSysAudit.h"
#include "support/TestDb.h"

using namespace qrec;
using rectest::Case;
using rectest::DocKey;
using rectest::InsertedValue;
using rectest::RunCases;

namespace {

// Every filled date and time below is 2024/03/07 and 09:05:03, which is what this fixture's clock
// supplies.
class Validation : public rectest::FixedClock<> {};

// ---- Header ---------------------------------------------------------------

TEST_F(Validation, HeaderFirstFailureAndItsTableCodes) {
  // The header needs the context's data handle. The sub-row classes below are built without one.
  qtest::HqContext t;
  const std::function<TDocHeader()> valid = [&] {
    TDocHeader h(t.ctx.vData.Quenlor);
    DocKey(h);
    h.SourceBranch = "002";
    return h;
  };
  // The header reports its first failing check, so blank company and branch give 1. Blank-only
  // text counts as blank. A table code with a leading or trailing blank is refused, and so are PRK
  // and unknown codes, yet lower-case "ord" passes. Header messages carry no class prefix.
  RunCases<TDocHeader>(valid, {
      {"company and branch blank", [](auto& r) { r.CO = " "; r.Branch = ""; }, "1 - Company Code is Blank"},
      {"branch blank", [](auto& r) { r.Branch = "  "; }, "2 - Branch Code is Blank"},
      {"table blank", [](auto& r) { r.DocTable = ""; }, "3 - Document Table Code is Blank"},
      {"table of blanks", [](auto& r) { r.DocTable = "   "; }, "3 - Document Table Code is Blank"},
      {"leading blank", [](auto& r) { r.DocTable = " DOC"; }, "4 - Document Table Code is Invalid"},
      {"trailing blank", [](auto& r) { r.DocTable = "ORD "; }, "4 - Document Table Code is Invalid"},
      {"parked sales are not headers", [](auto& r) { r.DocTable = "PRK"; }, "4 - Document Table Code is Invalid"},
      {"unknown", [](auto& r) { r.DocTable = "XYZ"; }, "4 - Document Table Code is Invalid"},
      {"lower case", [](auto& r) { r.DocTable = "ord"; }, "0"},
      {"type, number and account are not tested", [](auto& r) { r.TxTp = r.DocNo = r.Account = ""; }, "0"},
  });
}

// A header that was never prepared starts with a blank company, so the first check fails.
TEST_F(Validation, HeaderNeverPreparedFailsOnTheCompany) {
  qtest::HqContext t;
  TDocHeader h(t.ctx.vData.Quenlor);
  EXPECT_EQ(h.GenerateSQL(), "1 - Company Code is Blank");
}

// "WEBSHOP-0001" is cut to 10 characters, "WEBSHOP-00". The 201-character name is written whole
// with its quote doubled. DTODate and ServerStatus stay blank while Status, InUse, Version and
// CashUpNumber carry their defaults.
TEST_F(Validation, HeaderCutsOnlyDocOriginAndFillsNothing) {
  qtest::HqContext t;
  TDocHeader h(t.ctx.vData.Quenlor);
  DocKey(h);
  h.DocOrigin = "WEBSHOP-0001";
  h.Name = std::string(200, 'N') + "'";
  ASSERT_EQ(h.GenerateSQL(), "0");
  const std::string sql = h.ReturnSQL();
  EXPECT_EQ(InsertedValue<TDocHeader>(sql, "DocOrigin"), "'WEBSHOP-00'");
  EXPECT_EQ(InsertedValue<TDocHeader>(sql, "Name"), "'" + std::string(200, 'N') + "'''");
  EXPECT_EQ(InsertedValue<TDocHeader>(sql, "DTODate"), "''");
  EXPECT_EQ(InsertedValue<TDocHeader>(sql, "ServerStatus"), "''");
  EXPECT_EQ(InsertedValue<TDocHeader>(sql, "Status"), "'0'");
  EXPECT_EQ(InsertedValue<TDocHeader>(sql, "InUse"), "'N'");
  EXPECT_EQ(InsertedValue<TDocHeader>(sql, "Version"), "'0.0.0.0'");
  EXPECT_EQ(InsertedValue<TDocHeader>(sql, "CashUpNumber"), "'0'");
}

// ---- Lines ----------------------------------------------------------------

TEST_F(Validation, DetailsFirstFailure) {
  const std::function<TDocDetails()> valid = [] {
    TDocDetails d;
    DocKey(d);
    return d;
  };
  // The blank-table test comes first, so blank table plus blank company gives 3. Then the first
  // blank key field wins: blank number and account give 4. The 97 table check matches case exactly
  // and runs only after every blank check passes. XYZ with a blank account therefore gives 5.
  RunCases<TDocDetails>(valid, {
      {"table and company blank", [](auto& r) { r.DocTable = ""; r.CO = ""; },
       "3 - [vtDocDetails]-Document Table Code is Blank"},
      {"company", [](auto& r) { r.CO = ""; }, "1 - [vtDocDetails]-Company Code is Blank"},
      {"branch", [](auto& r) { r.Branch = " "; }, "2 - [vtDocDetails]-Branch Code is Blank"},
      {"type", [](auto& r) { r.TxTp = ""; }, "3 - [vtDocDetails]-TxTp is Blank"},
      {"number and account", [](auto& r) { r.DocNo = ""; r.Account = ""; },
       "4 - [vtDocDetails]-Document Number is Blank"},
      {"account", [](auto& r) { r.Account = ""; }, "5 - [vtDocDetails]-Account is Blank"},
      {"unknown table", [](auto& r) { r.DocTable = "XYZ"; }, "97 - [vtDocDetails]-Document Table Code is Invalid"},
      {"codes are exact", [](auto& r) { r.DocTable = "doc"; }, "97 - [vtDocDetails]-Document Table Code is Invalid"},
      {"unknown table after a failed test", [](auto& r) { r.DocTable = "XYZ"; r.Account = ""; },
       "5 - [vtDocDetails]-Account is Blank"},
      {"laybye lines", [](auto& r) { r.DocTable = "PLB"; }, "0"},
  });
  // Without Prepare, DocTable starts blank, so the table check fails before the company check.
  TDocDetails never;
  EXPECT_EQ(never.GenerateSQL(), "3 - [vtDocDetails]-Document Table Code is Blank");
}

// StockCode is cut from 30 to 25 characters, Description1 from 60 to 50 and Account from 25 to 20.
// LineNotes keeps all 400. Quantity -2 is written '-2' and VATRate 0.000001 in exponent form
// '1E-6'.
TEST_F(Validation, DetailsCutsEveryTextButLineNotes) {
  TDocDetails d;
  DocKey(d);
  d.StockCode = std::string(30, 'S');
  d.Description1 = std::string(60, 'D');
  d.LineNotes = std::string(400, 'L');
  d.Account = std::string(25, 'A');
  d.Quantity = -2;
  d.VATRate = 0.000001;
  ASSERT_EQ(d.GenerateSQL(), "0");
  const std::string sql = d.ReturnSQL();
  EXPECT_EQ(InsertedValue<TDocDetails>(sql, "StockCode"), "'" + std::string(25, 'S') + "'");
  EXPECT_EQ(InsertedValue<TDocDetails>(sql, "Description1"), "'" + std::string(50, 'D') + "'");
  EXPECT_EQ(InsertedValue<TDocDetails>(sql, "LineNotes"), "'" + std::string(400, 'L') + "'");
  EXPECT_EQ(InsertedValue<TDocDetails>(sql, "Account"), "'" + std::string(20, 'A') + "'");
  EXPECT_EQ(InsertedValue<TDocDetails>(sql, "Quantity"), "'-2'");
  EXPECT_EQ(InsertedValue<TDocDetails>(sql, "VATRate"), "'1E-6'");
  EXPECT_EQ(InsertedValue<TDocDetails>(sql, "DispatchItem"), "'N'");
}

// ---- Payments -------------------------------------------------------------

TEST_F(Validation, PaymentsReportTheLastFailure) {
  // Starts from the document key and adds a till, a pay code and a non-zero amount, so every check
  // passes.
  const std::function<TDocPayments()> valid = [] {
    TDocPayments p;
    DocKey(p);
    p.TillNo = "01";
    p.PayCode = "CASH";
    p.Amount = 10;
    return p;
  };
  // Payments report the last failing check: blank company and pay code give 6; blank till and zero
  // amount give 7. Only an exact zero fails, since -0.01 passes. The table is not a blank check
  // but must be a payment table: blank and ORD give 97, TMP passes. Any failed check outranks 97.
  RunCases<TDocPayments>(valid, {
      {"company", [](auto& r) { r.CO = ""; }, "1 - Company Code is Blank"},
      {"branch", [](auto& r) { r.Branch = ""; }, "2 - Branch Code is Blank"},
      {"type", [](auto& r) { r.TxTp = ""; }, "3 - Transaction Type is Blank"},
      {"till", [](auto& r) { r.TillNo = " "; }, "4 - Till Number is Blank"},
      {"number", [](auto& r) { r.DocNo = ""; }, "5 - Document Number is Blank"},
      {"company and pay code", [](auto& r) { r.CO = ""; r.PayCode = ""; }, "6 - Payment Code is Blank"},
      {"till and zero amount", [](auto& r) { r.TillNo = ""; r.Amount = 0; }, "7 - The Transaction Amount is Zero"},
      {"negative amount", [](auto& r) { r.Amount = -0.01; }, "0"},
      {"account is not tested", [](auto& r) { r.Account = ""; }, "0"},
      {"table is not tested but must name a table", [](auto& r) { r.DocTable = ""; },
       "97 - Document Table Code is Invalid"},
      {"no order payments", [](auto& r) { r.DocTable = "ORD"; }, "97 - Document Table Code is Invalid"},
      {"a failed test wins over the table", [](auto& r) { r.DocTable = "ORD"; r.Amount = 0; },
       "7 - The Transaction Amount is Zero"},
      {"held documents", [](auto& r) { r.DocTable = "TMP"; }, "0"},
  });
}

// A prepared, empty payment fails on its last check, 7. An empty or blank-only TranDate is still
// replaced by the clock's date.
TEST_F(Validation, PaymentsFillABlankTransactionDateEvenWhenFailing) {
  for (const char* given : {"", "   "}) {
    TDocPayments p;
    p.Prepare();
    p.TranDate = given;
    EXPECT_EQ(p.GenerateSQL(), "7 - The Transaction Amount is Zero");
    EXPECT_EQ(p.TranDate, "2024/03/07");
  }
  TDocPayments kept;
  DocKey(kept);
  kept.TillNo = "01";
  kept.PayCode = "CARD";
  kept.Amount = -0.01;
  kept.TranDate = "2023/12/31";
  // The CVC is set here but written as '', while CardName keeps its text with the quote doubled.
  kept.CardCVC = "999";
  kept.CardName = "D'Arcy";
  ASSERT_EQ(kept.GenerateSQL(), "0");
  EXPECT_EQ(InsertedValue<TDocPayments>(kept.ReturnSQL(), "TranDate"), "'2023/12/31'");
  EXPECT_EQ(InsertedValue<TDocPayments>(kept.ReturnSQL(), "Amount"), "'-0.01'");
  EXPECT_EQ(InsertedValue<TDocPayments>(kept.ReturnSQL(), "CardCVC"), "''");
  EXPECT_EQ(InsertedValue<TDocPayments>(kept.ReturnSQL(), "CardName"), "'D''Arcy'");
}

// ---- Sub-rows -------------------------------------------------------------

// The five sub-row classes test the same key, first failure wins, each with its
// own prefix; each refuses the table codes it has no table for.
template <class R>
void SubRowKeyCases(const std::string& prefix, const std::vector<std::string>& unknownCodes,
                    const std::function<void(R&)>& complete = [](R&) {}) {
  // The complete hook adds fields beyond the key that a class needs to pass, such as the serial
  // number.
  const std::function<R()> valid = [&] {
    R r;
    DocKey(r);
    complete(r);
    return r;
  };
  // As in the details, table blank outranks company blank. Lower-case "doc" is refused here with
  // 97, unlike the header.
  std::vector<Case<R>> cases = {
      {"table and company blank", [](R& r) { r.DocTable = " "; r.CO = ""; },
       "3 - " + prefix + "Document Table Code is Blank"},
      {"company", [](R& r) { r.CO = ""; }, "1 - " + prefix + "Company Code is Blank"},
      {"branch", [](R& r) { r.Branch = ""; }, "2 - " + prefix + "Branch Code is Blank"},
      {"type", [](R& r) { r.TxTp = ""; }, "3 - " + prefix + "TxTp is Blank"},
      {"number", [](R& r) { r.DocNo = ""; }, "4 - " + prefix + "Document Number is Blank"},
      {"account", [](R& r) { r.Account = ""; }, "5 - " + prefix + "Account is Blank"},
      {"lower-case code", [](R& r) { r.DocTable = "doc"; }, "97 - " + prefix + "Document Table Code is Invalid"},
  };
  // Each listed code has no table in that class and is refused with 97.
  for (const auto& code : unknownCodes)
    cases.push_back({"no table for " + code, [code](R& r) { r.DocTable = code; },
                     "97 - " + prefix + "Document Table Code is Invalid"});
  RunCases<R>(valid, cases);
  // A default-constructed sub-row has a blank table and fails on it first.
  R never;
  EXPECT_EQ(never.GenerateSQL(), "3 - " + prefix + "Document Table Code is Blank");
}

// PLB is refused by all five classes. Sizes and bins also refuse TMP and PRK; signatures also
// refuse ORD and PRK.
TEST_F(Validation, SubRowsTestTheDocumentKey) {
  SubRowKeyCases<TDOCSizes>("[vtDOCSizes]-", {"TMP", "PRK", "PLB"});
  SubRowKeyCases<TDOCSerials>("[vtDOCSerials]-", {"PLB"}, [](TDOCSerials& s) { s.SerialNo = "SN1"; });
  SubRowKeyCases<TDOCBins>("[vtDOCBins]-", {"TMP", "PRK", "PLB"});
  SubRowKeyCases<TDOCDetLineDisp>("[vtDOCDetLineDisp]-", {"PLB"});
  SubRowKeyCases<TDOCSignatures>("[vtDOCSignatures]-", {"ORD", "PRK", "PLB"});
}

// SerialNo is checked after the key as code 6. With both it and DocNo blank, the earlier failure,
// 4, wins.
TEST_F(Validation, SerialsAlsoNeedASerialNumberTestedLast) {
  const std::function<TDOCSerials()> valid = [] {
    TDOCSerials s;
    DocKey(s);
    s.SerialNo = "SN1";
    return s;
  };
  RunCases<TDOCSerials>(valid, {
      {"serial", [](auto& r) { r.SerialNo = " "; }, "6 - [vtDOCSerials]-Serial No is Blank"},
      {"serial and number", [](auto& r) { r.SerialNo = ""; r.DocNo = ""; },
       "4 - [vtDOCSerials]-Document Number is Blank"},
  });
}

// The same seven-character company is cut to five only by the serials, "CO12345" to "CO123". Sizes
// cut TxTp to six characters before quoting: "PO'SCS" becomes 'PO''SCS'. Line dispatch cuts
// Account from 22 to 20 and NoOfBox from 7 to 5.
TEST_F(Validation, SubRowCutsDifferByClass) {
  const std::string co = "CO12345";  // seven characters
  TDOCSerials serial;
  DocKey(serial);
  serial.CO = co;
  serial.SerialNo = "SN1";
  TDOCSizes size;
  DocKey(size);
  size.CO = co;
  size.TxTp = "PO'SCSH!";  // six characters kept, then the quote doubled
  TDOCDetLineDisp disp;
  DocKey(disp);
  disp.CO = co;
  disp.Account = std::string(22, 'A');
  disp.NoOfBox = "1234567";
  TDOCSignatures sig;
  DocKey(sig);
  sig.CO = co;
  // A 70000-character signature image is written whole.
  sig.SignImage = std::string(70000, 'x');
  ASSERT_EQ(serial.GenerateSQL(), "0");
  ASSERT_EQ(size.GenerateSQL(), "0");
  ASSERT_EQ(disp.GenerateSQL(), "0");
  ASSERT_EQ(sig.GenerateSQL(), "0");
  EXPECT_EQ(InsertedValue<TDOCSerials>(serial.ReturnSQL(), "CO"), "'CO123'");
  EXPECT_EQ(InsertedValue<TDOCSerials>(serial.ReturnSQL(), "Branch"), "'002'");
  EXPECT_EQ(InsertedValue<TDOCSizes>(size.ReturnSQL(), "CO"), "'CO12345'");
  EXPECT_EQ(InsertedValue<TDOCSizes>(size.ReturnSQL(), "TxTp"), "'PO''SCS'");
  EXPECT_EQ(InsertedValue<TDOCDetLineDisp>(disp.ReturnSQL(), "CO"), "'CO12345'");
  EXPECT_EQ(InsertedValue<TDOCDetLineDisp>(disp.ReturnSQL(), "Account"), "'" + std::string(20, 'A') + "'");
  EXPECT_EQ(InsertedValue<TDOCDetLineDisp>(disp.ReturnSQL(), "NoOfBox"), "'12345'");
  EXPECT_EQ(InsertedValue<TDOCSignatures>(sig.ReturnSQL(), "CO"), "'CO12345'");
  EXPECT_EQ(InsertedValue<TDOCSignatures>(sig.ReturnSQL(), "SignImage"), "'" + std::string(70000, 'x') + "'");
}

// ---- Audit ----------------------------------------------------------------

TEST_F(Validation, AuditReportsTheLastFailureAndFillsStampsRegardless) {
  const std::function<TSysAudit()> valid = [] {
    TSysAudit a;
    a.Prepare();
    a.CO = "01";
    a.Branch = "002";
    a.MODCode = "GSM";
    return a;
  };
  // The audit reports its last failing check. Blank company and module give 3; blank company and
  // branch give 2.
  RunCases<TSysAudit>(valid, {
      {"company", [](auto& r) { r.CO = ""; }, "1 - Company Code is Blank"},
      {"branch", [](auto& r) { r.Branch = " "; }, "2 - Branch Code is Blank"},
      {"company and module", [](auto& r) { r.CO = ""; r.MODCode = ""; }, "3 - Module Code is Blank"},
      {"company and branch", [](auto& r) { r.CO = ""; r.Branch = ""; }, "2 - Branch Code is Blank"},
  });
  // This prepared audit has no module and fails with 3, but its stamps are still filled. Date and
  // time come from the clock, the blank-only user is replaced by the default, and the MAC becomes
  // '00-00-00-00'.
  TSysAudit failing;
  failing.Prepare();
  failing.DTOUser = "  ";
  EXPECT_EQ(failing.GenerateSQL(), "3 - Module Code is Blank");
  EXPECT_EQ(failing.DTODate, "2024/03/07");
  EXPECT_EQ(failing.DTOTime, "09:05:03");
  EXPECT_EQ(failing.DTOUser, "raVADaDor");
  EXPECT_EQ(failing.DTOMACID, "00-00-00-00");
}

// CO and MODCode are not cut, keeping 17 and 10 characters, while FieldName goes from 60 to 50.
// Caller-set stamps are cut: DTODate to 10, DTOTime to 8, DTOUser to 10 and DTOMACID to 20.
TEST_F(Validation, AuditCutsItsTextsAndStampsSetByTheCaller) {
  TSysAudit a;
  a.Prepare();
  a.CO = "COMPANY-LONG-CODE";
  a.Branch = "002";
  a.MODCode = "GSM-MODULE";
  a.FieldName = std::string(60, 'F');
  a.OldText = "it's";
  a.DTODate = "2024/03/07 12:00";
  a.DTOTime = "09:05:03.123";
  a.DTOUser = "USER-NAME-LONG";
  a.DTOMACID = std::string(25, 'M');
  ASSERT_EQ(a.GenerateSQL(), "0");
  const std::string sql = a.ReturnSQL();
  EXPECT_EQ(InsertedValue<TSysAudit>(sql, "CO"), "'COMPANY-LONG-CODE'");
  EXPECT_EQ(InsertedValue<TSysAudit>(sql, "MODCode"), "'GSM-MODULE'");
  EXPECT_EQ(InsertedValue<TSysAudit>(sql, "FieldName"), "'" + std::string(50, 'F') + "'");
  EXPECT_EQ(InsertedValue<TSysAudit>(sql, "OldText"), "'it''s'");
  EXPECT_EQ(InsertedValue<TSysAudit>(sql, "DTODate"), "'2024/03/07'");
  EXPECT_EQ(InsertedValue<TSysAudit>(sql, "DTOTime"), "'09:05:03'");
  EXPECT_EQ(InsertedValue<TSysAudit>(sql, "DTOUser"), "'USER-NAME-'");
  EXPECT_EQ(InsertedValue<TSysAudit>(sql, "DTOMACID"), "'" + std::string(20, 'M') + "'");
}

// ---- Laybye ledger --------------------------------------------------------

TEST_F(Validation, LaybyeLedgerReportsTheLastFailureAndHasNoCode7) {
  qtest::HqContext t;
  const std::function<TPosLBTxan()> valid = [&] {
    TPosLBTxan l(t.ctx.vData.Quenlor);
    l.Prepare();
    l.CO = "01";
    l.Branch = "002";
    l.LBCustNo = "LB001";
    l.LBNo = "7";
    l.TxTp = "LBYPAY";
    l.TxanDate = "2024/03/07";
    // A non-zero period; 0 counts as blank and fails with 8.
    l.AP = 202403;
    return l;
  };
  // The ledger reports its last failing check: blank date and zero period give 8, and blank
  // company and customer give 3. A zero amount and a blank DrCr are accepted.
  RunCases<TPosLBTxan>(valid, {
      {"company", [](auto& r) { r.CO = ""; }, "1 - Company Code is Blank"},
      {"branch", [](auto& r) { r.Branch = ""; }, "2 - Branch Code is Blank"},
      {"customer", [](auto& r) { r.LBCustNo = " "; }, "3 - Laybye Customer Account is Blank"},
      {"laybye", [](auto& r) { r.LBNo = ""; }, "4 - Laybye Number is Blank"},
      {"type", [](auto& r) { r.TxTp = ""; }, "5 - Transaction Type is Blank"},
      {"date", [](auto& r) { r.TxanDate = ""; }, "6 - Transaction Date is Blank"},
      {"date and period", [](auto& r) { r.TxanDate = ""; r.AP = 0; }, "8 - Accounting Period is Blank"},
      {"company and customer", [](auto& r) { r.CO = ""; r.LBCustNo = ""; }, "3 - Laybye Customer Account is Blank"},
      {"zero amount, no side, no stamp", [](auto& r) { r.Amount = 0; r.DrCr = ""; }, "0"},
  });
  // Amount is written as '0'. Unlike the audit, the ledger fills no DTO stamps, so they stay ''.
  TPosLBTxan l = valid();
  ASSERT_EQ(l.GenerateSQL(), "0");
  EXPECT_EQ(InsertedValue<TPosLBTxan>(l.ReturnSQL(), "Amount"), "'0'");
  EXPECT_EQ(InsertedValue<TPosLBTxan>(l.ReturnSQL(), "DTODate"), "''");
  EXPECT_EQ(InsertedValue<TPosLBTxan>(l.ReturnSQL(), "DTOMacID"), "''");
}

// ---- The contract every class shares ----------------------------------------

TEST_F(Validation, AFailureHidesTheEarlierStatementUntilTheNextSuccess) {
  // A prepared record that was never generated returns an empty statement rather than throwing.
  TDOCBins b;
  b.Prepare();
  EXPECT_EQ(b.ReturnSQL(), "");
  EXPECT_EQ(b.GenerateSQL(), "1 - [vtDOCBins]-Company Code is Blank");
  // After a failure, ReturnSQL throws RecordError instead of returning text.
  EXPECT_THROW((void)b.ReturnSQL(), RecordError);
  DocKey(b);
  ASSERT_EQ(b.GenerateSQL(), "0");
  const std::string first = b.ReturnSQL();
  b.Account = "";
  // The result "5 - ..." is split into ErrorCode "5" and the message, and Failed() turns true.
  EXPECT_EQ(b.GenerateSQL(), "5 - [vtDOCBins]-Account is Blank");
  EXPECT_TRUE(b.Failed());
  EXPECT_EQ(b.ErrorCode(), "5");
  EXPECT_EQ(b.ErrorMessage(), "[vtDOCBins]-Account is Blank");
  // The exception text carries the whole failure string, so whoever catches it sees why.
  try {
    (void)b.ReturnSQL();
    ADD_FAILURE() << "a stale statement was readable";
  } catch (const RecordError& e) {
    EXPECT_NE(std::string(e.what()).find("5 - [vtDOCBins]-Account is Blank"), std::string::npos) << e.what();
  }
  // The next success replaces the statement and resets ErrorCode to "0".
  b.Account = "OTHER";
  ASSERT_EQ(b.GenerateSQL(), "0");
  EXPECT_NE(b.ReturnSQL(), first);
  EXPECT_NE(b.ReturnSQL().find("'OTHER'"), std::string::npos);
  EXPECT_EQ(b.ErrorCode(), "0");
  // Prepare forgets statement and failure alike.
  b.Account = "";
  EXPECT_NE(b.GenerateSQL(), "0");
  // Prepare clears both the failure and the statement, so ReturnSQL returns "" again. It also
  // blanks CO and resets DocTable to "DOC".
  b.Prepare();
  EXPECT_FALSE(b.Failed());
  EXPECT_EQ(b.ReturnSQL(), "");
  EXPECT_EQ(b.CO, "");
  EXPECT_EQ(b.DocTable, "DOC");
}

}  // namespace
