// The till conditions of a pay-out's look-ups, as T-SQL text: a till's
// pay-out is read and known as posted by its till, the cash office's by its
// series alone, whichever of its tills paid it.
#include <gtest/gtest.h>

#include "records/TillPayout.h"

TEST(TillPayout, ATillsPayoutIsAskedForByItsTillTheCashOfficesNever) {
  const struct {
    const char* series;
    const char* till;
    const char* triggerTill;  // the till read at the branch for a trigger naming it
    const char* payoutRow;    // HQ's pay-out row of that till
    const char* posted;       // the posting that stands for the pay-out
  } cases[] = {
      {"TIL", "T02", " AND [TillNo] = 'T02'", " AND [TillNo] = 'T02'",
       "([BaseDocType] = 'TIL' AND [BaseDocNo] IN ('T02',''))"},
      {"TIL", "O'K", " AND [TillNo] = 'O''K'", " AND [TillNo] = 'O''K'",
       "([BaseDocType] = 'TIL' AND [BaseDocNo] IN ('O''K',''))"},
      {"TIL", "", "", " AND [TillNo] = ''", "([BaseDocType] = 'TIL' AND [BaseDocNo] IN ('',''))"},
      {"COF", "C02", "", "", "[BaseDocType] = 'COF'"},
      {"COF", "", "", "", "[BaseDocType] = 'COF'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.series) + " till '" + c.till + "'");
    EXPECT_EQ(qrec::TriggerTillCondition(c.series, c.till), c.triggerTill);
    EXPECT_EQ(qrec::PayoutOfTill(c.series, c.till), c.payoutRow);
    EXPECT_EQ(qrec::PostedForTill(c.series, c.till), c.posted);
  }
  // The posting records the till that paid, the cash office's too.
  EXPECT_STREQ(qrec::PayoutTillColumn("TIL"), "TillNo");
  EXPECT_STREQ(qrec::PayoutTillColumn("COF"), "COFTillNo");
}
