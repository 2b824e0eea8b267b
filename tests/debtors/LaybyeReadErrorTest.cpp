// A table that cannot be read ends the laybye trigger "5" with the step and
// the database's text, after the dialog the operator sees; an unreadable HQ
// is never taken for "not processed yet".
#include <gtest/gtest.h>

#include <vector>

#include "debtors/LaybyeScenario.h"

using laybyetest::LaybyeFixture;

TEST(LaybyeReadErrors, EndFiveAfterTheirDialogAndWriteNothing) {
  struct Case {
    const char* name;
    const char* txTp;
    const char* drop;  // "hq:<table>" or "branch:<table>"
    const char* dialog;
    const char* message;  // the start of it
  };
  const std::vector<Case> cases = {
      {"customer at the branch", "POSLBC", "branch:POSLBCust", "999999", "SQL Error Reading Source POSLBCust - "},
      {"sale ledger at the branch", "POSLBS", "branch:POSLBTxan", "999999", "SQL Error Reading POSLBHead - POSLBTxan: "},
      {"payment tenders at the branch", "POSLPM", "branch:DOCPayments", "999999", "SQL Error Reading DOCPayments - "},
      {"payment duplicate test at HQ", "POSLPM", "hq:DOCHeader", "999999", "SQL Error Reading HQ DOCHeader - "},
      {"expiry header at HQ", "POSLEX", "hq:POSLBHead", "999999", "SQL Error Reading HQ POSLBHEAD - "},
      {"laybye account at HQ", "POSLBR", "hq:DEBMaster", "LBR-002", "SQL Error Reading DEBMaster - "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LaybyeFixture f;
    f.Customer();
    f.Sale();
    f.Items();
    f.LaybyeAccount();
    f.PaymentDocument("P1", 100);
    const std::string drop = c.drop;
    const std::string table = drop.substr(drop.find(':') + 1);
    if (drop.rfind("hq:", 0) == 0)
      f.Hq("DROP TABLE " + table);
    else
      f.Branch("DROP TABLE " + table);
    const std::string before = f.HqScalar("SELECT COUNT(*) FROM POSLBTXAN");
    // The customer and the sale name the laybye directly, the others through a document.
    const bool direct = std::string(c.txTp) == "POSLBC" || std::string(c.txTp) == "POSLBS";
    const auto id = f.AddTrigger(c.txTp, {{"Account", direct ? "LB100" : "DLB1"},
                                          {"DocNo", direct ? "5001" : "P1"},
                                          {"Text1", "LB100"},
                                          {"Text2", "5001"}});
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id).substr(0, std::string(c.message).size()), c.message) << f.Message(id);
    ASSERT_FALSE(f.ui.errors.empty());
    EXPECT_EQ(f.ui.errors.back().errorNo, c.dialog);
    EXPECT_EQ(f.HqScalar("SELECT COUNT(*) FROM POSLBTXAN"), before);
  }
}
