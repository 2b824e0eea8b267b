// Two tills of one branch number their disbursements themselves: tills T01
// and T02 each pay out disbursement 801 on one day. Each is copied to HQ
// once, whichever trigger comes first and however often each is delivered.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/ServerFixture.h"

using qtest::ServerFixture;

namespace {

struct TillCase {
  const char* name;
  const char* tillField;              // the trigger field naming the till; "" when it names none
  std::vector<const char*> order;     // the tills whose triggers come, in that order
};
void PrintTo(const TillCase& c, std::ostream* os) { *os << c.name; }

class TwoTillsOneNumber : public ::testing::TestWithParam<TillCase> {};

TEST_P(TwoTillsOneNumber, EachTillsDisbursementIsCopiedOnce) {
  const TillCase& c = GetParam();
  ServerFixture f;
  f.Branch("INSERT INTO POSPayOuts (CO, Branch, TillNo, CashupNo, DocNo, TxTp, PayoutCode, PayDate, Paytime, Payee, "
           "Amount, GLAcNo, DTODate, DTOTime, DTOUser) VALUES "
           "('01','001','T01',4,'801','POSDBP','PETTY','2024/03/06','09:00:00','Milk man',14.6,'STAFF',"
           "'2024/03/06','09:00:01','ANNA'),"
           "('01','001','T02',7,'801','POSDBP','PETTY','2024/03/06','11:00:00','Window cleaner',23.75,'STAFF',"
           "'2024/03/06','11:00:01','BEN')");
  std::vector<int64_t> triggers;
  for (const char* till : c.order) {
    std::map<std::string, std::string> fields = {
        {"Description1", "2024/03/06"}, {"DocNo", "801"}, {"StockCode", "PETTY"}};
    if (*c.tillField) fields[c.tillField] = till;
    triggers.push_back(f.AddTrigger("POSDBP", fields));
    f.RunCycle();
    EXPECT_EQ(f.Status(triggers.back()) + "|" + f.Message(triggers.back()), "9|Transaction Successfull");
  }
  const auto copies = [&] {
    return f.HqScalar("SELECT group_concat(TillNo || ':' || CashupNo || ':' || Payee || ':' || Amount, ',') FROM "
                      "(SELECT * FROM POSPayOuts ORDER BY TillNo)");
  };
  const std::string both = "T01:4:Milk man:14.6,T02:7:Window cleaner:23.75";
  EXPECT_EQ(copies(), both);

  // Delivered again, a copy only has its stamps renewed.
  for (const auto id : triggers) {
    qtest::ExpectRedeliveryChangesNothing(f, id, {"DTODate", "DTOTime"});
    EXPECT_EQ(f.Status(id) + "|" + f.Message(id), "9|Transaction Successfull");
  }
  EXPECT_EQ(copies(), both);
}

INSTANTIATE_TEST_SUITE_P(
    Disbursements, TwoTillsOneNumber,
    ::testing::Values(TillCase{"SubAccountT01First", "SubAccount", {"T01", "T02"}},
                      TillCase{"SubAccountT02First", "SubAccount", {"T02", "T01"}},
                      TillCase{"TillNoT01First", "TillNo", {"T01", "T02"}},
                      TillCase{"TillNoT02First", "TillNo", {"T02", "T01"}},
                      // Without a till the first disbursement HQ does not hold is copied.
                      TillCase{"NoTill", "", {"T01", "T02"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
