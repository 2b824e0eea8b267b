// Supplier rebates of a voucher's lines under the creditor's agreement, on a
// seeded HQ database.
#include <gtest/gtest.h>

#include <functional>

#include "creditors/SysRebate.h"
#include "support/TestDb.h"

namespace {

// The worked example: one line of 1000.00 for 10 units at 15 % tax; the
// agreement's settlement rebate of 2 %, a monthly rebate of 1 % and 0.50 a unit.
struct RebateDb : qtest::HqContext {
  // The creditor is looked up under SHCRD 000 while the voucher lines and the item sit at trigger
  // branch 001. SUP1 has agreement 3 with status 'A' and agreement 2 with status 'C';
  // reb_FindAgreement returns 3. Only code SET has a GL account.
  RebateDb() {
    ctx.CO = "01";
    ctx.SHCRD = "000";
    ctx.CurTrig.Branch = "001";
    Sql("INSERT INTO SysTax (TaxCode, TaxRate) VALUES ('V15', 15);"
        "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, DeptCode) VALUES ('01','001','ITEM1','','D1');"
        "INSERT INTO STKGRVDetl (CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, LinkCode, RecvQty, "
        "RecvTotal, RecvTaxCode) VALUES ('01','001','SUP1','STKGRV',55,1,'ITEM1','',10,1000,'V15');"
        "INSERT INTO CRDMaster (CO, Branch, Account) VALUES ('01','000','SUP1');"
        "INSERT INTO CRDRebateMst (CO, Account, RebateNo, Status) VALUES ('01','SUP1',3,'A'),('01','SUP1',2,'C');"
        "INSERT INTO CRDRebateCode (CO, RebateCode, GLAcNo) VALUES ('01','SET','4100000')");
  }
  void Sql(const std::string& sql) const { qtest::Exec(hqPath, sql); }
  // Inserts agreement 3's lines in the order the keys are given; rows.at throws for any key other
  // than "1", "2" or "3".
  void Lines(const std::vector<std::string>& order = {"1", "2", "3"}) const {
    // Each row supplies SeqNo, code, description, RebateType, RebatePerc, RebateValue, ValueType,
    // Settlement, ClaimFreq and ClaimMethod. SET is 2 % with settlement, VOL is 1 % claimed
    // monthly, and UNIT is 0.50 with ValueType 'U'.
    const std::map<std::string, std::string> rows = {
        {"1", "('01','SUP1',3,1,'SET','Settlement','R',2,0,'','Y','I','I')"},
        {"2", "('01','SUP1',3,2,'VOL','Volume','R',1,0,'','N','M','I')"},
        {"3", "('01','SUP1',3,3,'UNIT','Per unit','T',0,0.5,'U','N','I','I')"}};
    for (const auto& k : order)
      Sql("INSERT INTO CRDRebateDet (CO, Account, RebateNo, SeqNo, RebateCode, Description, RebateType, RebatePerc, "
          "RebateValue, ValueType, Settlement, ClaimFreq, ClaimMethod) VALUES " +
          rows.at(k));
  }
  // "SET:excl/vat VOL:... UNIT:..." for the account's voucher 55.
  std::string Codes(const std::string& account = "SUP1") {
    std::string out;
    char buf[64];
    for (const char* code : {"SET", "VOL", "UNIT"}) {
      // Asks for one rebate code's total on GRV 55 of type STKGRV at branch 001; excl is the
      // rebate and vat its tax.
      const auto r = SysRebate::sap_CalcCodeRebate(ctx, code, account, "001", 55, "STKGRV");
      // Each figure is printed to two decimals, with a space before every code after the first.
      std::snprintf(buf, sizeof buf, "%s%s:%.2f/%.2f", out.empty() ? "" : " ", code, r.excl, r.vat);
      out += buf;
    }
    return out;
  }
};

}  // namespace

TEST(SupplierRebate, WorkedExample) {
  RebateDb t;
  t.Lines();
  // SET is 2 % of 1000, which is 20.00, with 15 % tax of 3.00. UNIT is 0.50 times 10 units, which
  // is 5.00. VOL's 9.40 is 1 % of 940, and the product and department cases below give 3 % and 4 %
  // of that same 940.
  EXPECT_EQ(t.Codes(), "SET:20.00/3.00 VOL:9.40/1.41 UNIT:5.00/0.75");

  // The line rebate table behind it.
  SysRebate::Agreement a;
  // The status 'A' agreement, 3, is chosen over agreement 2.
  ASSERT_EQ(SysRebate::reb_FindAgreement(t.ctx, "SUP1", a), 3);
  SysRebate::RebateLineInput in;
  // Clearing the input also sets its Branch from ctx.CurTrig.Branch, which is 001.
  SysRebate::reb_ClearLineInput(t.ctx, in);
  EXPECT_EQ(in.Branch, "001");
  in.StockCode = "ITEM1";
  in.RecvTaxCode = "V15";
  in.RecvQty = 10;
  in.LineBase = 1000;
  const auto table = SysRebate::reb_CalcRebates(t.ctx, a, in);
  // The three agreement lines are read from rows 1 to 3 of this four-row table.
  ASSERT_EQ(table.RowCount(), 4);
  EXPECT_EQ(table.Cell(SysRebate::colRebCode, 1), "SET");
  // 20.00 of rebate over 10 units is 2.00 a unit.
  EXPECT_EQ(table.Cell(SysRebate::colRebate, 1), "2.00");  // per unit
  EXPECT_EQ(table.Cell(SysRebate::colRebPerc, 1), "2.00");
  EXPECT_EQ(table.Cell(SysRebate::colGLAccNo, 1), "4100000");
  // VOL has no CRDRebateCode row, so its GL account comes back as "0".
  EXPECT_EQ(table.Cell(SysRebate::colGLAccNo, 2), "0");
  // 0.50 a unit times a quantity of 10 gives 5.00.
  EXPECT_EQ(table.Cell(SysRebate::colRebValue, 3), "5.00");  // the value times the quantity
  EXPECT_EQ(table.Cell(SysRebate::colRebateNo, 3), "3");
}

TEST(SupplierRebate, WhichLinesApplyAndWithWhatFigures) {
  struct Case {
    const char* name;
    std::function<void(const RebateDb&)> setup;
    const char* expected;
    const char* account = "SUP1";
  };
  const Case cases[] = {
      {"an S line is never calculated",
       [](const RebateDb& t) { t.Sql("UPDATE CRDRebateDet SET RebateType = 'S' WHERE SeqNo = 2"); },
       "SET:20.00/3.00 VOL:0.00/0.00 UNIT:5.00/0.75"},
      {"a T line only per unit",
       [](const RebateDb& t) { t.Sql("UPDATE CRDRebateDet SET ValueType = 'I' WHERE SeqNo = 3"); },
       "SET:20.00/3.00 VOL:9.40/1.41 UNIT:0.00/0.00"},
      {"a line limited to another branch",
       [](const RebateDb& t) { t.Sql("INSERT INTO CRDRebateBrch (CO, RebateNo, SeqNo, Branch) VALUES ('01',3,2,'002')"); },
       "SET:20.00/3.00 VOL:0.00/0.00 UNIT:5.00/0.75"},
      {"a line limited to this branch among others",
       [](const RebateDb& t) {
         // The row '001 ' with a trailing space still matches branch 001, so VOL applies again.
         t.Sql("INSERT INTO CRDRebateBrch (CO, RebateNo, SeqNo, Branch) VALUES ('01',3,2,'002'),('01',3,2,'001 ')");
       },
       "SET:20.00/3.00 VOL:9.40/1.41 UNIT:5.00/0.75"},
      {"a product row overrides the line",
       [](const RebateDb& t) {
         // ITEM1's product row at 3 % replaces the line's 1 %: 3 % of 940 is 28.20, and 15 % tax
         // on it is 4.23.
         t.Sql("UPDATE CRDRebateDet SET Product = 'Y' WHERE SeqNo = 2;"
               "INSERT INTO CRDRebateProd (CO, RebateNo, SeqNo, StockCode, LinkCode, RebatePerc) VALUES "
               "('01',3,2,'OTHER','',9),('01',3,2,'ITEM1','',3)");
       },
       "SET:20.00/3.00 VOL:28.20/4.23 UNIT:5.00/0.75"},
      {"a product flag without a matching row keeps the line's figures",
       [](const RebateDb& t) {
         t.Sql("UPDATE CRDRebateDet SET Product = 'Y' WHERE SeqNo = 2;"
               "INSERT INTO CRDRebateProd (CO, RebateNo, SeqNo, StockCode, LinkCode, RebatePerc) VALUES "
               "('01',3,2,'OTHER','',9)");
       },
       "SET:20.00/3.00 VOL:9.40/1.41 UNIT:5.00/0.75"},
      {"the department wins over the product",
       [](const RebateDb& t) {
         // With both flags set, D1's 4 % applies instead of the product's 3 %: 4 % of 940 is
         // 37.60.
         t.Sql("UPDATE CRDRebateDet SET Product = 'Y', Department = 'Y' WHERE SeqNo = 2;"
               "INSERT INTO CRDRebateProd (CO, RebateNo, SeqNo, StockCode, LinkCode, RebatePerc) VALUES "
               "('01',3,2,'ITEM1','',3);"
               "INSERT INTO CRDRebateDept (CO, RebateNo, SeqNo, DeptCode, RebatePerc) VALUES ('01',3,2,'D1',4)");
       },
       "SET:20.00/3.00 VOL:37.60/5.64 UNIT:5.00/0.75"},
      {"a value beats a percentage",
       [](const RebateDb& t) { t.Sql("UPDATE CRDRebateDet SET RebateValue = 7 WHERE SeqNo = 2"); },
       "SET:20.00/3.00 VOL:7.00/1.05 UNIT:5.00/0.75"},
      {"no quantity: no rebate per unit",
       [](const RebateDb& t) { t.Sql("UPDATE STKGRVDetl SET RecvQty = 0"); },
       "SET:20.00/3.00 VOL:9.40/1.41 UNIT:0.00/0.00"},
      {"lines without a positive total are not considered",
       [](const RebateDb& t) {
         // Adding voucher lines with totals of -50 and 0 leaves every figure as in the worked
         // example.
         t.Sql("INSERT INTO STKGRVDetl (CO, Branch, Account, TxTp, GRVNo, LineNo, StockCode, LinkCode, RecvQty, "
               "RecvTotal, RecvTaxCode) VALUES ('01','001','SUP1','STKGRV',55,2,'ITEM1','',4,-50,'V15'),"
               "('01','001','SUP1','STKGRV',55,3,'ITEM1','',4,0,'V15')");
       },
       "SET:20.00/3.00 VOL:9.40/1.41 UNIT:5.00/0.75"},
      {"a creditor without an agreement uses its main account's",
       [](const RebateDb& t) {
         // SUP2 has no agreement of its own, so its MainAccount SUP1 supplies agreement 3.
         t.Sql("INSERT INTO CRDMaster (CO, Branch, Account, MainAccount) VALUES ('01','000','SUP2','SUP1')");
       },
       "SET:20.00/3.00 VOL:9.40/1.41 UNIT:5.00/0.75", "SUP2"},
      {"a creditor without an agreement or main account gets none",
       [](const RebateDb& t) { t.Sql("INSERT INTO CRDMaster (CO, Branch, Account) VALUES ('01','000','SUP2')"); },
       "SET:0.00/0.00 VOL:0.00/0.00 UNIT:0.00/0.00", "SUP2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh database and the standard three lines for each case, so each setup changes only one
    // thing.
    RebateDb t;
    t.Lines();
    c.setup(t);
    EXPECT_EQ(t.Codes(c.account), c.expected);
  }
}

TEST(SupplierRebate, AgreementLinesApplyInSequenceWhateverTheirStoredOrder) {
  RebateDb t;
  // The lines are stored as 3, 1, 2, and the totals match the worked example.
  t.Lines({"3", "1", "2"});
  EXPECT_EQ(t.Codes(), "SET:20.00/3.00 VOL:9.40/1.41 UNIT:5.00/0.75");
}
