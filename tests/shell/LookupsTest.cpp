// Master-data look-ups, VAT codes, document numbers and tag stripping on an
// SQLite HQ database.
#include <gtest/gtest.h>

#include <functional>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/SysGen.h"
#include "shell/SysLoadData.h"
#include "server/SysLoadParams.h"
#include "support/TestDb.h"

using namespace qshell;
using qtest::HqContext;

namespace {

// Context company "01"; every table also holds a row of company "02" under the same key.
struct Lookups : HqContext {
  // Some rows test edge cases: rebate R2's account 6A00 is not a number, R3's is empty, and SysTax
  // rows carry no company.
  Lookups() {
    ctx.CO = "01";
    qtest::Exec(hqPath,
                "INSERT INTO SysTxTp (TxTp, TxTpDesc, ModCode, DrCr) VALUES ('STKGRV','Goods Received','STK','D');"
                "INSERT INTO GLGBankMaster (CO, BankCode, BankName, GLAccNo, LastCheqNo) VALUES "
                "  ('01','FNB','First Bank',8400,1207), ('02','ABS','Other Co Bank',9000,1);"
                "INSERT INTO SYSCodeMaster (CO, CodeType, Code, Description, UserFld1, UserFld2, UserFld3, AllowVAT,"
                "  GLAccNo) VALUES ('01','STKGRD','D1','Trade discount','u1','u2','u3','Y',5100),"
                "  ('02','STKGRD','D2','Other co','','','','N',1);"
                "INSERT INTO SYSTender (CO, TenderType, TenderDesc, GLAcNo, CodeType, TenderForm, DisplaySeq) VALUES "
                "  ('01','CC','Credit Card',8450,'CARD','F',3), ('02','CQ','Cheque',1,'','',1);"
                "INSERT INTO SysBranch (CO, Branch, BRName) VALUES ('01','002','Main Street'), ('02','002','Elsewhere');"
                "INSERT INTO CRDRebateCode (CO, RebateCode, Description, ShortName, GLAcNo) VALUES "
                "  ('01','R1','Volume rebate','VOL','6100'), ('01','R2','Odd rebate','ODD','6A00'),"
                "  ('01','R3','Blank account','BLK',''), ('02','R4','Other co','OTH','1');"
                "INSERT INTO SysTax (TaxCode, TaxRate) VALUES ('S',15.0), ('H',7.5);");
  }
  // Registers holding values a look-up must either clear or leave alone.
  void Dirty() {
    // Markers that each look-up must overwrite, clear or keep.
    for (auto& s : ctx.LookupRegs.Str) s = "old";
    for (auto& i : ctx.LookupRegs.Int) i = 77;
  }
  // True only when every string register is empty and every integer register zero; the doubles are
  // not checked.
  bool RegsCleared() const {
    for (const auto& s : ctx.LookupRegs.Str)
      if (!s.empty()) return false;
    for (const auto& i : ctx.LookupRegs.Int)
      if (i != 0) return false;
    return true;
  }
};

}  // namespace

TEST(Lookups, TransactionTypeBankCodeMasterTender) {
  Lookups t;
  auto& r = t.ctx.LookupRegs;

  // The description comes back and also fills Str[0] to Str[2] with description, module code and
  // debit or credit.
  EXPECT_EQ(sg_GetTxTpDesc(t.ctx, "STKGRV"), "Goods Received");
  EXPECT_EQ(r.Str[0], "Goods Received");
  EXPECT_EQ(r.Str[1], "STK");
  EXPECT_EQ(r.Str[2], "D");
  t.Dirty();
  EXPECT_EQ(sg_GetTxTpDesc(t.ctx, "NOPE"), "");
  EXPECT_EQ(r.Str[0], "old");  // this look-up clears nothing

  t.Dirty();
  // sg_GetBank fills Str[0] with the name, Int[0] with the ledger account and Int[1] with the last
  // cheque number; a miss returns false with every register cleared.
  EXPECT_TRUE(sg_GetBank(t.ctx, "FNB"));
  EXPECT_EQ(r.Str[0], "First Bank");
  EXPECT_EQ(r.Int[0], 8400);
  EXPECT_EQ(r.Int[1], 1207);
  EXPECT_EQ(r.Str[1], "");  // cleared before reading
  t.Dirty();
  EXPECT_FALSE(sg_GetBank(t.ctx, "ABS"));  // a bank of another company
  EXPECT_TRUE(t.RegsCleared());

  t.Dirty();
  // A code is found by company, type and code together; on a hit Str[0] to Str[4] take
  // description, the three user fields and AllowVAT, Int[0] the ledger account, and Int[1] is zero
  // from the clearing.
  EXPECT_TRUE(sld_GetCodeMaster(t.ctx, "STKGRD", "D1"));
  EXPECT_EQ(r.Str[0], "Trade discount");
  EXPECT_EQ(r.Str[1], "u1");
  EXPECT_EQ(r.Str[2], "u2");
  EXPECT_EQ(r.Str[3], "u3");
  EXPECT_EQ(r.Str[4], "Y");
  EXPECT_EQ(r.Int[0], 5100);
  EXPECT_EQ(r.Int[1], 0);
  t.Dirty();
  EXPECT_FALSE(sld_GetCodeMaster(t.ctx, "STKGRD", "D2"));
  EXPECT_TRUE(t.RegsCleared());
  EXPECT_FALSE(sld_GetCodeMaster(t.ctx, "STKGRC", "D1"));  // code of another type

  t.Dirty();
  // The tender's ledger account comes back as text in Str[0], Str[1] holds its code type, Str[2]
  // and Str[3] both read F, and Int[0] holds its display sequence 3; another company's tender or
  // an empty type returns "" with the registers cleared.
  EXPECT_EQ(sld_GetTenderDesc(t.ctx, "CC"), "Credit Card");
  EXPECT_EQ(r.Str[0], "8450");
  EXPECT_EQ(r.Str[1], "CARD");
  EXPECT_EQ(r.Str[2], "F");
  EXPECT_EQ(r.Str[3], "F");
  EXPECT_EQ(r.Int[0], 3);
  EXPECT_EQ(r.Str[4], "");
  t.Dirty();
  EXPECT_EQ(sld_GetTenderDesc(t.ctx, "CQ"), "");
  EXPECT_TRUE(t.RegsCleared());
  t.Dirty();
  EXPECT_EQ(sld_GetTenderDesc(t.ctx, ""), "");
  EXPECT_TRUE(t.RegsCleared());

  EXPECT_EQ(sld_GetBranchName(t.ctx, "01", "002"), "Main Street");
  EXPECT_EQ(sld_GetBranchName(t.ctx, "02", "002"), "Elsewhere");  // by the given company, not ctx.CO
  EXPECT_EQ(sld_GetBranchName(t.ctx, "01", "003"), "");

  // Tax rates are keyed by code alone; an unknown code gives 0.
  EXPECT_DOUBLE_EQ(sld_GetTaxRate(t.ctx, "S"), 15.0);
  EXPECT_DOUBLE_EQ(sld_GetTaxRate(t.ctx, "H"), 7.5);
  EXPECT_DOUBLE_EQ(sld_GetTaxRate(t.ctx, "X"), 0.0);
  EXPECT_TRUE(t.ui.errors.empty());
}

TEST(Lookups, RebateCode) {
  Lookups t;
  auto& r = t.ctx.LookupRegs;
  const struct {
    const char* code;
    const char* description;  // result
    const char* shortName;    // Str[0] afterwards
    int64_t glAcNo;           // Int[0] afterwards
  } cases[] = {
      {"R1", "Volume rebate", "VOL", 6100},
      {"R2", "Odd rebate", "ODD", 77},     // a GLAcNo that is not a number leaves Int[0]
      {"R3", "Blank account", "BLK", 77},  // nor is an empty one
      {"R4", "", "old", 77},               // another company's code: not found, nothing touched
      {"R9", "", "old", 77},
  };
  // Only Str[0] and Int[0] are written: Int[0] takes GLAcNo only when it reads as a whole number,
  // so 6A00 and an empty account leave the marker 77, and Str[1] and Int[1] keep their markers in
  // every case.
  for (const auto& c : cases) {
    t.Dirty();
    EXPECT_EQ(sld_GetRebateCode(t.ctx, c.code), c.description) << c.code;
    EXPECT_EQ(r.Str[0], c.shortName) << c.code;
    EXPECT_EQ(r.Int[0], c.glAcNo) << c.code;
    EXPECT_EQ(r.Str[1], "old") << c.code;
    EXPECT_EQ(r.Int[1], 77) << c.code;
  }
  // The overload with an output argument writes the description only when the code is found.
  std::string description = "kept";
  sld_GetRebateCode(t.ctx, "R9", description);
  EXPECT_EQ(description, "kept");
  sld_GetRebateCode(t.ctx, "R1", description);
  EXPECT_EQ(description, "Volume rebate");
  EXPECT_TRUE(t.ui.errors.empty());
}

// Each look-up on a table that has vanished: its dialog (or none) and its result.
TEST(Lookups, SqlErrorsReportAsEachRoutineSays) {
  // errorNo and the fields after it describe the one dialog expected; message is the start of its
  // text, which the database's "no such table" follows, and the SysBranch case expects the
  // spelling SYSBranch.
  const struct {
    const char* table;
    std::function<std::string(SvrContext&)> call;
    const char* result;
    const char* errorNo;  // "" when the routine shows nothing
    const char* message;
    const char* prgName;
    const char* routine;
    bool clearsRegs;
  } cases[] = {
      {"SysTxTp", [](SvrContext& c) { return sg_GetTxTpDesc(c, "STKGRV"); }, "", "100014",
       "Error Reading SYSTXTP\r", "SysGen", "sg_GetTxTpDesc", false},
      {"GLGBankMaster", [](SvrContext& c) { return std::string(sg_GetBank(c, "FNB") ? "T" : "F"); }, "F", "999999",
       "SQL Error on Table: GLGBankMaster :-\r", "SysGen", "sg_GetBank", true},
      {"SYSCodeMaster",
       [](SvrContext& c) { return std::string(sld_GetCodeMaster(c, "STKGRD", "D1") ? "T" : "F"); }, "F", "999999",
       "SQL Error on Table: SYSCodeMaster :-\r", "SysGen", "sld_GetCodeMaster", true},
      {"SYSTender", [](SvrContext& c) { return sld_GetTenderDesc(c, "CC"); }, "", "999999",
       "SQL Error on Table: SYSTender :-\r", "SysLoadData", "sld_GetTenderDesc", true},
      {"SysBranch", [](SvrContext& c) { return sld_GetBranchName(c, "01", "002"); }, "", "800017",
       "SQL Error on Table: SYSBranch :-\r", "SysLoadData", "sld_GetBranchName", false},
      {"CRDRebateCode", [](SvrContext& c) { return sld_GetRebateCode(c, "R1"); }, "", "", "", "", "", false},
      {"SysTax", [](SvrContext& c) { return qplat::FloatToStr(sld_GetTaxRate(c, "S")); }, "0", "", "", "", "", false},
  };
  // Each case gets a fresh database, since it drops a table.
  for (const auto& c : cases) {
    Lookups t;
    qtest::Exec(t.hqPath, std::string("DROP TABLE ") + c.table);
    t.Dirty();
    EXPECT_EQ(c.call(t.ctx), c.result) << c.table;
    // Some look-ups clear the registers before the failing query; the others leave Str[0] as it
    // was.
    if (c.clearsRegs) EXPECT_TRUE(t.RegsCleared()) << c.table;
    else EXPECT_EQ(t.ctx.LookupRegs.Str[0], "old") << c.table;
    if (*c.errorNo == '\0') {
      EXPECT_TRUE(t.ui.errors.empty()) << c.table;
      continue;
    }
    ASSERT_EQ(t.ui.errors.size(), 1u) << c.table;
    const auto& e = t.ui.errors[0];
    EXPECT_EQ(e.errorNo, c.errorNo) << c.table;
    EXPECT_EQ(e.message.rfind(c.message, 0), 0u) << e.message;
    EXPECT_NE(e.message.find("no such table"), std::string::npos) << e.message;
    EXPECT_EQ(e.prgName, c.prgName) << c.table;
    EXPECT_EQ(e.routine, c.routine) << c.table;
  }
}

TEST(Lookups, EmptyTenderTypeReadsNothing) {
  Lookups t;
  qtest::Exec(t.hqPath, "DROP TABLE SYSTender");  // any query would now fail with a dialog
  // An empty tender type returns before any query, so the dropped table shows no dialog.
  EXPECT_EQ(sld_GetTenderDesc(t.ctx, ""), "");
  EXPECT_TRUE(t.ui.errors.empty());
}

// A refused connection is not a statement error: every look-up raises it rather
// than reporting "not found" or showing a dialog.
TEST(Lookups, ConnectionErrorsAreRaised) {
  Lookups t;
  t.ctx.vData.Quenlor.Disconnect();
  // HQ is pointed at a file that does not exist, so each call's connect attempt fails; all ten
  // calls, from both modules and the parameter loader, throw DbConnectionError and no dialog
  // opens.
  t.ctx.vData.Quenlor.SetConnectString("Database=" + t.dir.File("missing.db") + ";", "SQLITE");
  const std::function<void(SvrContext&)> calls[] = {
      [](SvrContext& c) { sg_GetTxTpDesc(c, "STKGRV"); },
      [](SvrContext& c) { sg_GetBank(c, "FNB"); },
      [](SvrContext& c) { sg_GenerateDocNo(c, "01", "002", "STK", "GRV"); },
      [](SvrContext& c) { sg_GetParam(c, "01", "", "", "", "1"); },
      [](SvrContext& c) { sld_GetCodeMaster(c, "STKGRD", "D1"); },
      [](SvrContext& c) { sld_GetTenderDesc(c, "CC"); },
      [](SvrContext& c) { sld_GetBranchName(c, "01", "002"); },
      [](SvrContext& c) { sld_GetRebateCode(c, "R1"); },
      [](SvrContext& c) { sld_GetTaxRate(c, "S"); },
      [](SvrContext& c) { qserver::par_LoadParameters(c, "01", "002"); },
  };
  for (size_t i = 0; i < std::size(calls); ++i) EXPECT_THROW(calls[i](t.ctx), qdb::DbConnectionError) << i;
  EXPECT_TRUE(t.ui.errors.empty());
}

TEST(Lookups, VatCode) {
  Lookups t;
  // par_CO[1] holds the standard rate as text; the cases give Z for no tax, S when tax is that
  // rate of excl as a whole percent, and C for any other: 13.04 on 86.96 is about 14.995 % and
  // rounds to 15, S, while 15.6 on 100 rounds to 16 and -15 on 100 is -15 %, both C.
  t.ctx.ParamTables.par_CO[1] = "15";
  const struct {
    double excl, tax;
    const char* code;
  } cases[] = {
      {100, 15, "S"},   {100, 14, "C"},     {100, 0, "Z"},    {0, 0, "Z"},
      {0, 5, "C"},      // tax on nothing is no rate at all
      {-100, -15, "S"},  // credit notes
      {86.96, 13.04, "S"},  // 14.995 % is 15 to the whole percent
      {100, 15.6, "C"},  {100, -15, "C"},
  };
  for (const auto& c : cases) EXPECT_EQ(sg_GetVATCode(t.ctx, c.excl, c.tax), c.code) << c.excl << " " << c.tax;
  t.ctx.ParamTables.par_CO[1] = "15.0";  // compared as text, exactly
  // The rate computed for 15 on 100 no longer matches "15.0", so the same sale gets C.
  EXPECT_EQ(sg_GetVATCode(t.ctx, 100, 15), "C");
}

TEST(Lookups, DocumentNumbers) {
  Lookups t;
  qtest::Exec(t.hqPath, "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','002','CRD','INV',41)");
  // Each call adds one to the stored Number of that company, branch, module and type and returns
  // the new value: 41 gives 42, then 43, and the table keeps 43.
  EXPECT_EQ(sg_GenerateDocNo(t.ctx, "01", "002", "CRD", "INV"), "42");
  EXPECT_EQ(sg_GenerateDocNo(t.ctx, "01", "002", "CRD", "INV"), "43");
  EXPECT_EQ(sg_GenerateDocNo(t.ctx, "01", "002", "STK", "GRV"), "1");  // a new series starts at 1
  EXPECT_EQ(sg_GenerateDocNo(t.ctx, "01", "003", "CRD", "INV"), "1");  // per branch
  EXPECT_EQ(sg_GenerateDocNo(t.ctx, "01", "002", "STK", "GRV"), "2");
  EXPECT_EQ(qtest::Scalar(t.hqPath, "SELECT Number FROM SysNumbers WHERE CO='01' AND Branch='002' AND TxTp='INV'"),
            "43");
  EXPECT_TRUE(t.ui.errors.empty());

  qtest::Exec(t.hqPath, "DROP TABLE SysNumbers");
  // With the table gone the call returns "0" and opens dialog 100030, its heading naming company,
  // branch, module and type.
  EXPECT_EQ(sg_GenerateDocNo(t.ctx, "01", "002", "STK", "GRV"), "0");
  ASSERT_EQ(t.ui.errors.size(), 1u);
  const auto& e = t.ui.errors[0];
  EXPECT_EQ(e.errorNo, "100030");
  const std::string head =
      "Error reading SYSNUMBERS on GetNumber\rCompany: 01  -  Branch:002\rModule: STK  -  TxTp : GRV\r";
  EXPECT_EQ(e.message.rfind(head, 0), 0u) << e.message;
  EXPECT_GT(e.message.size(), head.size());  // the database's text follows
  EXPECT_EQ(e.prgName, "SysGen");
  EXPECT_EQ(e.routine, "sg_GenerateDocNo");
}

// Each run from a "<" to the next ">" is removed, both included, whatever lies between; a "<" with
// no ">" after it is kept, so in "1 < 2 <i>b</i>" the run "< 2 <i>" goes and "1 b" remains.
TEST(Lookups, StripTags) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"<p>Hello <b>big</b> world</p>", "Hello big world"},
      {"price < 10", "price < 10"},       // no closing ">": kept
      {"x <br/>y <", "x y <"},
      {"1 < 2 <i>b</i>", "1 b"},          // a run reaches the next ">", whatever it holds
      {"<a\nhref='x'>link</a>", "link"},  // a tag may span lines
      {"<>", ""},
      {"", ""},
      {"no tags", "no tags"},
      {"Caf\xC3\xA9 <b>cr\xC3\xA8me</b>", "Caf\xC3\xA9 cr\xC3\xA8me"},
      {"\xFF<b>\xFE", "\xFF\xFE"},  // bytes that are not UTF-8 pass through
  };
  for (const auto& c : cases) EXPECT_EQ(sg_StripTags(c.in), c.out) << c.in;

  // Two hundred thousand copies of a 25-byte tagged pair, five million bytes, must come out as
  // "ab" repeated as many times.
  std::string big, expected;
  for (int i = 0; i < 200000; ++i) {
    big += "<span class=\"x\">ab</span>";
    expected += "ab";
  }
  EXPECT_EQ(sg_StripTags(big), expected);
}
