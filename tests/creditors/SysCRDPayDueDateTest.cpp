// Creditor payment due dates from the creditor's terms, on a seeded HQ database.
#include <gtest/gtest.h>

#include "creditors/SysCRDPayDueDate.h"
#include "support/TestDb.h"

namespace {

// One creditor row as the cases insert it into CRDMaster: termFrom fills TermFrom, calMonth fills
// CalMonth, termDays fills TermFromValue and monthEnd fills MonthEnd, while exMonth chooses which
// ExTermNN column receives exDays.
struct Terms {
  const char* termFrom;
  const char* calMonth;
  double termDays;
  double monthEnd;
  int exMonth = 0;  // the ExTermNN set, 0 none
  int exDays = 0;
};

// Sets only DocDate and Account; the tests read Result and Message back from the same object after
// the call.
SysCRDPayDueDate::DueDateInput Input(const std::string& docDate, const std::string& account) {
  SysCRDPayDueDate::DueDateInput in;
  in.DocDate = docDate;
  in.Account = account;
  return in;
}

}  // namespace

TEST(PaymentDueDate, FromTheCreditorsTerms) {
  struct Case {
    const char* name;
    const char* docDate;
    Terms terms;
    const char* due;
  };
  // Traced from the expectations: 2024/01/15 plus 30 days is 2024/02/14. Month end 2024/01/31 plus
  // 30 days is 2024/03/01, since 2024 is a leap year. With W, MonthEnd 6 lands on Friday and 1 on
  // Sunday. With P, a document after the 25th moves to the next month, capped at its last day
  // (29). December's 10 extra days take 2025/01/04 to 2025/01/14.
  const Case cases[] = {
      {"from the invoice", "2024/01/15", {"I", "", 30, 0}, "2024/02/14"},
      {"from the statement, month end", "2024/01/15", {"S", "X", 30, 0}, "2024/03/01"},
      {"from the next Friday", "2024/01/15", {"S", "W", 7, 6}, "2024/01/26"},
      {"on its own weekday", "2024/01/19", {"S", "W", 7, 6}, "2024/01/26"},
      {"weekday earlier in the week", "2024/01/15", {"S", "W", 0, 1}, "2024/01/21"},
      {"cut-off not passed", "2024/01/15", {"S", "P", 0, 25}, "2024/01/31"},
      {"cut-off passed: next month, day limited", "2024/01/27", {"S", "P", 0, 25}, "2024/02/29"},
      {"extra days of December", "2024/12/05", {"I", "", 30, 0, 12, 10}, "2025/01/14"},
      {"blank runs from the invoice", "2024/01/15", {" ", "", 30, 0}, "2024/02/14"},
      {"an unknown type runs from the invoice", "2024/01/15", {"Q", "", 30, 0}, "2024/02/14"},
      {"negative days go back by the whole part", "2024/01/15", {"I", "", -3.7, 0}, "2024/01/12"},
      {"negative extra days are ignored", "2024/01/15", {"I", "", 30, 0, 1, -5}, "2024/02/14"},
      {"extra days of the document's month", "2024/01/15", {"I", "", 30, 0, 1, 3}, "2024/02/17"},
      {"extra days of another month do not count", "2024/01/15", {"I", "", 30, 0, 2, 100}, "2024/02/14"},
      {"P never applies from the invoice", "2024/01/27", {"I", "P", 0, 25}, "2024/01/27"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh HQ database for each case, so every case can insert its own SUP1 row without
    // clashing with an earlier one.
    qtest::HqContext t;
    t.ctx.CO = "01";
    // CO and SHCRD must match the inserted row's CO and Branch '000'; the second test shows that a
    // creditor under another branch is not found.
    t.ctx.SHCRD = "000";
    // Builds the ExTermNN column name with a two-digit month, for example 1 gives ", ExTerm01" and
    // 12 gives ", ExTerm12". It stays empty when exMonth is 0.
    std::string extra = c.terms.exMonth ? ", ExTerm" + std::string(c.terms.exMonth < 10 ? "0" : "") +
                                              std::to_string(c.terms.exMonth)
                                        : "";
    // std::to_string on a double writes six decimals, so -3.7 reaches the table as -3.700000.
    qtest::Exec(t.hqPath, "INSERT INTO CRDMaster (CO, Branch, Account, TermFrom, CalMonth, TermFromValue, MonthEnd" +
                              extra + ") VALUES ('01','000','SUP1','" + c.terms.termFrom + "','" + c.terms.calMonth +
                              "'," + std::to_string(c.terms.termDays) + "," + std::to_string(c.terms.monthEnd) +
                              (c.terms.exMonth ? "," + std::to_string(c.terms.exDays) : "") + ")");
    auto in = Input(c.docDate, "SUP1");
    // On failure the message is streamed next to the assertion so the cause is visible.
    EXPECT_TRUE(SysCRDPayDueDate::cpd_CalcPaymentDueDate(t.ctx, in)) << in.Message;
    EXPECT_EQ(in.Result, c.due);
  }
}

TEST(PaymentDueDate, NoDueDateWithoutTermsOrDate) {
  qtest::HqContext t;
  t.ctx.CO = "01";
  t.ctx.SHCRD = "000";
  // SUP2 is stored under branch 001 while SHCRD is 000, so looking it up fails with the not-found
  // text.
  qtest::Exec(t.hqPath, "INSERT INTO CRDMaster (CO, Branch, Account, TermFrom, TermFromValue) VALUES "
                        "('01','000','SUP1','I',30), ('01','001','SUP2','I',30)");
  struct Case {
    const char* docDate;
    const char* account;
    const char* message;
  };
  for (const Case c : {Case{"2024/01/15", "SUP2", "Creditor NOT FOUND : SUP2"},
                       Case{"2024/02/30", "SUP1", "[cpd_CalcPaymentDueDate] Document date is not a valid date : "
                                                  "'2024/02/30'"},
                       Case{"15/01/2024", "SUP1", "[cpd_CalcPaymentDueDate] Document date is not a valid date : "
                                                  "'15/01/2024'"}}) {
    SCOPED_TRACE(c.docDate);
    auto in = Input(c.docDate, c.account);
    // Seeded with a value so the expectation below proves that a failed call clears Result rather
    // than leaving it as it was.
    in.Result = "stale";
    EXPECT_FALSE(SysCRDPayDueDate::cpd_CalcPaymentDueDate(t.ctx, in));
    EXPECT_EQ(in.Result, "");
    EXPECT_EQ(in.Message, c.message);
  }
  // A read that fails leaves the Part's message in the trigger's return message.
  qtest::Exec(t.hqPath, "DROP TABLE CRDMaster");
  auto in = Input("2024/01/15", "SUP1");
  EXPECT_FALSE(SysCRDPayDueDate::cpd_CalcPaymentDueDate(t.ctx, in));
  // This failure is reported through ctx.CurTrig.ReturnMsg, not through in.Message as the cases
  // above are.
  EXPECT_EQ(t.ctx.CurTrig.ReturnMsg, "SQL Error on Table: CRDMaster - [cpd_GetCreditor]");
}
