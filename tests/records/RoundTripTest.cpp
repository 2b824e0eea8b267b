// Every record class, every table it writes: each property set to a value of
// its own, the statement run on an HQ database, the row read back. This is
// the test that catches a column and its value out of step, a cut or fixed
// value on the wrong column, and a table the schema lacks.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "records/RecordFixture.h"
#include "records/vtCrdClaimHdr.h"
#include "records/vtCrdTxanDetails.h"
#include "records/vtCrdTxans.h"
#include "records/vtDOCBins.h"
#include "records/vtDOCDetLineDisp.h"
#include "records/vtDOCSerials.h"
#include "records/vtDOCSignatures.h"
#include "records/vtDOCSizes.h"
#include "records/vtDocDetails.h"
#include "records/vtDocHeader.h"
#include "records/vtDebBalance.h"
#include "records/vtDebContacts.h"
#include "records/vtDebMaster.h"
#include "records/vtDebTxan.h"
#include "records/vtDebTxanDetail.h"
#include "records/vtDocPayments.h"
#include "records/vtGlgAccTxans.h"
#include "records/vtPosLBTxan.h"
#include "records/vtStkBalance.h"
#include "records/vtStkDailyStats.h"
#include "records/vtStkTxan.h"
#include "records/vtSvrTrig.h"
#include "records/vtSysAudit.h"
#include "records/RecordValues.h"
#include "shell/SysGen.h"
#include "support/TestDb.h"

using namespace qrec;

namespace {

// A DocTable code and the table it writes; a class without codes has one
// entry with an empty code.
struct Family {
  std::string code, table;
};

struct ClassCase {
  std::string name;
  size_t columns;                 // as many as the class's table lists
  std::vector<Family> families;
  std::set<std::string> renamed;  // properties whose column has another name, not just another case
  std::function<void(qtest::HqContext&, const Family&)> run;
  std::function<void(const ClassCase&)> checkNames;
};

// The statement pairs each column's name with the member of the same name:
// the round trip alone cannot see two names swapped in a column list.
template <class R>
void ExpectNamesPaired(const ClassCase& c) {
  EXPECT_EQ(R::Columns().size(), c.columns) << c.name;
  std::set<std::string> seen;
  for (const auto& col : R::Columns()) {
    const std::string property(col.property);
    EXPECT_TRUE(seen.insert(qplat::UpperCase(col.name)).second) << c.name << " writes " << col.name << " twice";
    if (col.kind() == Kind::Const || c.renamed.count(property)) continue;
    EXPECT_TRUE(qplat::SameText(col.name, property)) << c.name << ": column " << col.name << " holds " << property;
  }
}

template <class R>
R Make(qdb::DbConnection& hq) {
  if constexpr (std::is_constructible_v<R, qdb::DbConnection&>)
    return R(hq);
  else
    return R();
}

// The statement inserts the row into the table: at its start, or as the ELSE
// branch of an upsert (whose first run on an empty table inserts).
bool InsertsInto(const std::string& sql, const std::string& table) {
  for (const std::string& head : {"INSERT INTO " + table + " ( ", "INSERT INTO [" + table + "] ( "})
    if (sql.rfind(head, 0) == 0 || sql.find(" ELSE " + head) != std::string::npos) return true;
  return false;
}

// rows: how many rows the statement writes; the first holds the record's values.
template <class R>
ClassCase Of(std::string name, size_t columns, std::vector<Family> families, std::set<std::string> renamed = {},
             size_t rows = 1) {
  ClassCase c{std::move(name), columns, std::move(families), std::move(renamed), nullptr, ExpectNamesPaired<R>};
  c.run = [rows](qtest::HqContext& t, const Family& family) {
    R rec = Make<R>(t.ctx.vData.Quenlor);
    rec.Prepare();
    if constexpr (requires { rec.DocTable; }) rec.DocTable = family.code;
    rectest::FillDistinct(rec);
    ASSERT_EQ(rec.GenerateSQL(), "0");
    ASSERT_TRUE(InsertsInto(rec.ReturnSQL(), family.table)) << rec.ReturnSQL().substr(0, 60);
    qshell::sg_AddSQL(t.ctx, rec.ReturnSQL(), "NEW");
    ASSERT_TRUE(qshell::sg_ExecSQL(t.ctx)) << (t.ui.sqlErrors.empty() ? "" : t.ui.sqlErrors.back());
    auto stored = t.ctx.vData.Quenlor.Query("SELECT * FROM " + family.table + " ORDER BY RecID");
    ASSERT_EQ(stored.RecordCount(), rows);
    rectest::ExpectRowHolds(stored, rec, family.code.empty() || family.code == "DOC");
  };
  return c;
}

// One line per record class.
const std::vector<ClassCase>& Classes() {
  static const std::vector<ClassCase> classes = {
      Of<TDocHeader>("TDocHeader", 133, {{"DOC", "DOCHeader"}, {"ORD", "ORDHeader"}, {"TMP", "TempHeader"}}),
      Of<TDocDetails>("TDocDetails", 135,
                      {{"DOC", "DOCDetails"},
                       {"ORD", "ORDDetails"},
                       {"TMP", "TempDetails"},
                       {"PRK", "POSParkDetails"},
                       {"PLB", "POSLBDetail"}}),
      Of<TDocPayments>("TDocPayments", 63, {{"DOC", "DOCPayments"}, {"TMP", "TempPayments"}}),
      Of<TDOCSizes>("TDOCSizes", 17, {{"DOC", "DOCSizes"}, {"ORD", "ORDSizes"}}),
      Of<TDOCSerials>("TDOCSerials", 14,
                      {{"DOC", "DOCSerials"}, {"ORD", "ORDSerials"}, {"TMP", "TempSerials"}, {"PRK", "POSParkSerials"}}),
      Of<TDOCBins>("TDOCBins", 13, {{"DOC", "DOCBins"}, {"ORD", "ORDBins"}}),
      Of<TDOCDetLineDisp>("TDOCDetLineDisp", 25,
                          {{"DOC", "DOCDetLineDisp"},
                           {"ORD", "ORDDetLineDisp"},
                           {"TMP", "TempDetLineDisp"},
                           {"PRK", "POSParkDetLineDisp"}}),
      Of<TDOCSignatures>("TDOCSignatures", 11, {{"DOC", "DOCSignatures"}, {"TMP", "TempDOCSignatures"}}),
      Of<TSysAudit>("TSysAudit", 18, {{"", "SYSAUDIT"}}),
      Of<TPosLBTxan>("TPosLBTxan", 15, {{"", "POSLBTXAN"}}),
      Of<TSvrTrig>("TSvrTrig", 27, {{"", "SvrTrig"}}),
      Of<TDebMaster>("TDebMaster", 143, {{"", "DEBMaster"}}),
      Of<TDebContacts>("TDebContacts", 35, {{"", "DEBContacts"}}),
      Of<TDebTxan>("TDebTxan", 57, {{"", "DEBTxan"}}),
      Of<TDebTxanDetail>("TDebTxanDetail", 23, {{"", "DebTxanDetail"}}, {}, 2),
      Of<TDebBalance>("TDebBalance", 26, {{"", "DEBBalance"}}),
      Of<TStkBalance>("TStkBalance", 62, {{"", "STKBalance"}}, {"DispatchQty"}),
      Of<TStkTxan>("TStkTxan", 38, {{"", "STKTxan"}}),
      Of<TStkDailyStats>("TStkDailyStats", 27, {{"", "STKDAILYSTATS"}}),
      Of<TCrdTxans>("TCrdTxans", 60, {{"", "CRDTXANS"}}),
      Of<TCrdTxanDetails>("TCrdTxanDetails", 29, {{"", "CrdTxanDetails"}}),
      Of<TCrdClaimHdr>("TCrdClaimHdr", 39, {{"", "CRDClaimHdr"}}),
      Of<TGlgAccTxans>("TGlgAccTxans", 32, {{"", "GLGAccTxans"}}),
  };
  return classes;
}

struct Param {
  const ClassCase* cls;
  Family family;
};
void PrintTo(const Param& p, std::ostream* os) { *os << p.cls->name << " into " << p.family.table; }

std::vector<Param> AllTables() {
  std::vector<Param> out;
  for (const auto& c : Classes())
    for (const auto& f : c.families) out.push_back({&c, f});
  return out;
}

class RoundTrip : public rectest::FixedClock<::testing::TestWithParam<Param>> {};

TEST_P(RoundTrip, EveryColumnReadsBackAsWritten) {
  qtest::HqContext t;
  GetParam().cls->run(t, GetParam().family);
}

INSTANTIATE_TEST_SUITE_P(Records, RoundTrip, ::testing::ValuesIn(AllTables()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                           return info.param.cls->name + "_" + info.param.family.table;
                         });

TEST(RecordColumns, EachColumnHoldsThePropertyOfItsName) {
  for (const auto& c : Classes()) c.checkNames(c);
}

}  // namespace
