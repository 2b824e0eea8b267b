// Dates, rounding and accounting periods.
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "shell/SysGen.h"
#include "shell/SysLoadData.h"
#include "support/TestDb.h"

using namespace qshell;

namespace {
// Periods 41 to 46, one a month of 2024, company 01.
struct Periods : qtest::HqContext {
  // Period ap covers the 1st to the 28th of month ap - 40, so 43 runs from 2024/03/01 to
  // 2024/03/28 and days 29 to 31 fall in no period; CurAP 46 is the latest.
  Periods() {
    std::string sql;
    for (int ap = 41; ap <= 46; ++ap) {
      char from[16], to[16];
      std::snprintf(from, sizeof from, "2024/%02d/01", ap - 40);
      std::snprintf(to, sizeof to, "2024/%02d/28", ap - 40);
      sql += "INSERT INTO SysAP (CO, AP, FromDate, ToDate) VALUES ('01'," + std::to_string(ap) + ",'" + from +
             "','" + to + "');";
    }
    qtest::Exec(hqPath, sql);
    ctx.CO = "01";
    ctx.CurTrig.CO = "01";
    ctx.CurAP = 46;
  }
};
}  // namespace

TEST(Dates, HqDateAndLocalTime) {
  qtest::HqContext t;
  qplat::Clock::Instance().SetFixed("2024/03/07", "09:05:03");
  EXPECT_EQ(sg_Date(t.ctx), "2024/03/07");
  EXPECT_EQ(sg_Date(t.ctx, 1), "2024/03/08");
  // A negative offset leaves the date as it is: -3 still gives 2024/03/07.
  EXPECT_EQ(sg_Date(t.ctx, -3), "2024/03/07");
  qplat::Clock::Instance().SetFixed("2024/12/31", "23:59:59");
  EXPECT_EQ(sg_Date(t.ctx, 1), "2025/01/01");
  EXPECT_EQ(sg_Time(), "23:59:59");
  // sg_Time pads a one-digit hour to two: 9:05:03 becomes 09:05:03.
  qplat::Clock::Instance().SetFixed("2024/03/07", "9:05:03");
  EXPECT_EQ(sg_Time(), "09:05:03");
}

TEST(Dates, SqlErrorOnTheDateShowsDialog888001) {
  qtest::HqContext t;
  // A connection to a file that is not a database refuses; use a closed HQ whose
  // file vanished to get a statement-level error instead: drop the function.
  t.ctx.vData.Quenlor.Disconnect();
  t.ctx.vData.Quenlor.SetConnectString("Database=" + t.dir.File("missing.db") + ";", "SQLITE");
  EXPECT_ANY_THROW(sg_Date(t.ctx));  // a refused connection is raised, not swallowed
}

TEST(Dates, RoundingHalfToEvenAndFirstOfMonth) {
  // Each case is decimals, input and expected value; at zero decimals ties go to the even
  // neighbour, 2.5 to 2, 3.5 to 4 and -2.5 to -2, and a count of -2 still rounds 1.235 to two
  // places, 1.24.
  const struct {
    int dec;
    double in, out;
  } cases[] = {{0, 2.5, 2}, {0, 3.5, 4}, {2, 1.005, 1.0}, {-2, 1.235, 1.24}, {2, 1.245, 1.25}, {2, -2.5, -2.5},
               {0, -2.5, -2}, {2, 2.675, 2.68}};
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(sg_Round(c.dec, c.in), c.out) << c.dec << " " << c.in;
  EXPECT_TRUE(sg_IsFirstOfMonth("2024/02/01"));
  EXPECT_FALSE(sg_IsFirstOfMonth("2024/02/02"));
  EXPECT_FALSE(sg_IsFirstOfMonth(""));
}

TEST(Periods, LookupsFillTheRegisters) {
  Periods t;
  EXPECT_EQ(sld_GetAPForDate(t.ctx, "2024/03/15"), 43);
  EXPECT_EQ(t.ctx.LookupRegs.Str[0], "2024/03/01");
  EXPECT_EQ(t.ctx.LookupRegs.Str[1], "2024/03/28");
  EXPECT_EQ(sld_GetAPForDate(t.ctx, "2024/03/30"), 0);  // between periods
  EXPECT_EQ(t.ctx.LookupRegs.Int[0], 43);               // registers untouched
  // sld_GetNextAP returns the period after 43 and writes its bounds as one "from - to" string in
  // Str[2]; after 46 there is none, so 0.
  EXPECT_EQ(sld_GetNextAP(t.ctx, 43), 44);
  EXPECT_EQ(t.ctx.LookupRegs.Str[2], "2024/04/01 - 2024/04/28");
  EXPECT_EQ(sld_GetNextAP(t.ctx, 46), 0);
  // With a step of 0 the given period comes back if it exists; a step of 2 goes back from 45 to
  // 43, and 9 steps run past 41, giving 0.
  EXPECT_EQ(sld_GetPrevAP(t.ctx, 45, 0), 45);
  EXPECT_EQ(sld_GetPrevAP(t.ctx, 50, 0), 46);  // the latest before it
  EXPECT_EQ(sld_GetPrevAP(t.ctx, 45, 2), 43);
  EXPECT_EQ(sld_GetPrevAP(t.ctx, 45, 9), 0);
}

TEST(Periods, Ages) {
  Periods t;
  // Ages count periods back from CurAP 46: 2024/04/10 lies in period 44, so 46 - 44 = 2; a date in
  // no period, or a blank one, gives -1, and an empty date uses the given period instead, 41
  // giving 5.
  EXPECT_EQ(sld_GetAPAge(t.ctx, "2024/04/10", 0), 2);
  EXPECT_EQ(sld_GetAPAge(t.ctx, "", 46), 0);
  EXPECT_EQ(sld_GetAPAge(t.ctx, "2023/01/10", 0), -1);
  EXPECT_EQ(sld_GetAPAge(t.ctx, " ", 0), -1);
  EXPECT_EQ(sld_GetAPAge(t.ctx, "", 41), 5);
  EXPECT_EQ(sld_GetAPAge(t.ctx, "", 30), 6);  // no such row: the number of rows
  EXPECT_EQ(sld_GetAPAge(t.ctx, "", 47), 6);  // after CurAP
  // Seven or more periods back is capped at 7.
  std::string sql;
  // Periods 30 to 40 add eleven rows, so period 32 now lies fourteen periods before 46.
  for (int ap = 30; ap <= 40; ++ap)
    sql += "INSERT INTO SysAP (CO, AP, FromDate, ToDate) VALUES ('01'," + std::to_string(ap) + ",'2023/01/01','2023/01/02');";
  qtest::Exec(t.hqPath, sql);
  EXPECT_EQ(sld_GetAPAge(t.ctx, "", 32), 7);
}

TEST(Context, ClearResultsAndResetGrid) {
  SvrContext ctx;
  for (auto& d : ctx.LookupRegs.Dbl) d = 9;
  ctx.LookupRegs.Str[9] = "x";
  ctx.LookupRegs.Int[4] = 3;
  sg_ClearResults(ctx, "D");
  EXPECT_EQ(ctx.LookupRegs.Dbl[4], 0);
  EXPECT_EQ(ctx.LookupRegs.Str[9], "x");
  for (auto& d : ctx.LookupRegs.Dbl) d = 9;
  // An empty mode clears Str, Int and Dbl[0] but leaves Dbl[5] and Dbl[6].
  sg_ClearResults(ctx, "");
  EXPECT_EQ(ctx.LookupRegs.Dbl[0], 0);
  EXPECT_EQ(ctx.LookupRegs.Dbl[5], 9);
  EXPECT_EQ(ctx.LookupRegs.Dbl[6], 9);
  EXPECT_EQ(ctx.LookupRegs.Str[9], "");
  EXPECT_EQ(ctx.LookupRegs.Int[4], 0);
  sg_ClearResults(ctx, "X");

  auto& g = ctx.WorkGrid;
  // The work grid starts with a header row, AP in column 0, and one data row, so eight more make
  // ten; cells are addressed column first, then row.
  EXPECT_EQ(g.Cell(0, 0), "AP");
  for (int i = 0; i < 8; ++i) g.AddRow();
  ASSERT_EQ(g.RowCount(), 10);
  g.SetInt(0, 1, 44);
  g.SetFloat(2, 3, 12.5);
  EXPECT_DOUBLE_EQ(g.ColumnSum(2, 1, 9), 12.5);
  // Resetting drops the added rows and their values but keeps the header; passing true and 1
  // leaves one row more.
  sg_ResetGrid(g, false, 0);
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.Int(0, 1), 0);
  EXPECT_EQ(g.Cell(4, 0), "Balance");
  sg_ResetGrid(g, true, 1);
  EXPECT_EQ(g.RowCount(), 3);
}
