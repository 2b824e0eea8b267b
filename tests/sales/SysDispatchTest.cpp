// Dispatch requests and rejects end to end: branch 001 invoices goods that
// branch 002 dispatches; the request comes from 001, the answer from 002.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "platform/Formats.h"
#include "support/SecondBranch.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

using qplat::Q;
using qtest::ServerFixture;

namespace {

// The invoice and its dispatch note at a requesting branch (its database
// written through atBranch), and HQ's copy of the invoice line, item master
// and balance of that branch.
void SeedRequestOf(ServerFixture& f, const std::function<void(const std::string&)>& atBranch,
                   const std::string& branch, const std::string& account, const std::string& stockType = "") {
  // Each argument is quoted once for reuse. The asking branch fills Branch, SourceBranch,
  // FromBranch and ToBranch of its own note; only the request trigger's Description1 names the
  // branch that dispatches. The description 'Tile ''Grey''' is SQL-escaped, and HQ is expected to
  // hold it as Tile 'Grey', so a quote inside a text value must survive the copy.
  const std::string b = Q(branch), a = Q(account);
  atBranch(
      "INSERT INTO DOCHeader (CO, Branch, TxTp, DocNo, Account, SourceBranch) VALUES "
      "('01'," + b + ",'POSASL','INV1'," + a + "," + b + ");"
      "INSERT INTO DOCDetails (CO, Branch, TxTp, DocNo, Account, SourceBranch, LineNo, StockCode) VALUES "
      "('01'," + b + ",'POSASL','INV1'," + a + "," + b + ",2,'ITEM1');"
      "INSERT INTO DEBDispInv (CO, Branch, DocNo, Account) VALUES ('01'," + b + ",'INV1'," + a + ");"
      "INSERT INTO DEBBRDispDet (CO, Branch, Account, TxTp, DocNo, DispatchNo, LineNo, StockCode, LinkCode, "
      "Description1, Description2, TileItem, SqmBox, Quantity, Units, WH, InvQty, DispatchID, DispBoxes, "
      "DispatchQty, DispatchBalance) VALUES ('01'," + b + "," + a + ",'POSASL','INV1',1,2,'ITEM1','','Tile ''Grey''',"
      "'60x60','Y',1.44,3,1,'W1',3,5,2,3,0);"
      "INSERT INTO DEBBRDispHdr (CO, Branch, Account, Name, TxTp, DocNo, DispatchNo, DispDate, PrintCount, "
      "Address1, WH, SourceTxTp, SourceDocNo, IBTNo, FromBranch, ToBranch, DetailLines, AuthUser, Status, "
      "DTODate, DTOUser) VALUES ('01'," + b + "," + a + ",'Builder Co','POSASL','INV1',1,'2024/03/07',1,'1 Road',"
      "'W1','POSASL','INV1',0," + b + "," + b + ",1,'SUP','A','2024/03/07','CLERK')");
  // HQ's side of the asking branch: the invoice line priced 10 excl and 11.5 incl at 15 percent
  // VAT, the item master with its costs, and a W1 balance of 20 on hand and 0 on dispatch. The
  // stockType given here decides KitQty: 'K' gives the requested quantity, and an empty type gives
  // 0.0.
  f.Hq(
      "INSERT INTO DOCDetails (CO, Branch, TxTp, DocNo, Account, SourceBranch, LineNo, StockCode, Price, "
      "PriceExcl, PriceIncl, VATRate, VATIndicator, Units) VALUES "
      "('01'," + b + ",'POSASL','INV1'," + a + "," + b + ",2,'ITEM1',10,10,11.5,15,'Y',1);"
      "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, StockType, LastCostExcl, LastCostIncl, AvgCostExcl, "
      "AvgCostIncl, RebateAvgExcl) VALUES ('01'," + b + ",'ITEM1','','" +
      stockType +
      "',6,6.9,5,5.75,0.25);"
      "INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, WH, Onhand, Dispatch) VALUES "
      "('01'," + b + ",'ITEM1','','W1',20,0)");
}

// The request of branch 001 for its debtor ACC1.
void SeedRequest(ServerFixture& f, const std::string& stockType = "") {
  // The usual request comes from branch 001, the fixture's own branch database, for debtor ACC1.
  SeedRequestOf(f, [&](const std::string& sql) { f.Branch(sql); }, "001", "ACC1", stockType);
}

std::map<std::string, std::string> Request(const std::string& qty = "2.5") {
  return {{"DocNo", "INV1"},   {"StockCode", "ITEM1"}, {"Description1", "002"},
          {"Account", "ACC1"}, {"SubAccount", "001"},  {"Text1", "1"},
          {"Text2", qty},      {"Text3", "W1"},        {"PriceCode", "9"}};
}

// Reads branch 001's balance only, as Onhand/Dispatch. quote() keeps the real formatting, so an
// untouched balance reads "20.0/0.0".
std::string Balance(const ServerFixture& f) {
  return f.HqScalar("SELECT quote(Onhand) || '/' || quote(Dispatch) FROM STKBalance WHERE Branch = '001'");
}

}  // namespace

// One request end to end: the note is filed at HQ, the stock is booked, and a trigger is queued
// for the dispatching branch. A second delivery changes nothing.
TEST(DispatchRequest, FilesTheNoteUnderTheDispatchingBranchBooksTheStockAndQueuesTheRequest) {
  ServerFixture f;
  SeedRequest(f, "K");
  const auto id = f.AddTrigger("DEBDSP", Request());
  f.RunCycle();
  // Status 9 with this message is what a handled request is expected to end with; failures end 5
  // instead.
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "TxTp NOT Catered for in Service - Forced Status 9");

  EXPECT_EQ(f.HqScalar("SELECT Branch || '|' || DispatchNo || '|' || LineNo || '|' || Description1 || '|' || "
                       "quote(SqmBox) || '|' || DispatchID || '|' || DispBoxes FROM DEBBRDispDet"),
            "002|1|2|Tile 'Grey'|1.44|5|2");
  // The header moves to 002 with ToBranch 002 and FromBranch 001 (the asking branch), whatever the
  // branch wrote there. Its status is reset from 'A' to 0.
  EXPECT_EQ(f.HqScalar("SELECT Branch || '|' || ToBranch || '|' || FromBranch || '|' || Status || '|' || Name || "
                       "'|' || DTOUser FROM DEBBRDispHdr"),
            "002|002|001|0|Builder Co|CLERK");
  // One STKDRB booking for branch 001. Amount 25.0 is 2.5 × Price 10, Onhand 20.0 is the balance
  // before the move, KitQty 2.5 follows from StockType 'K', and LineNo 2 comes from the note line.
  EXPECT_EQ(f.HqScalar("SELECT CO || '|' || Branch || '|' || TxTp || '|' || TranDate || '|' || AP || '|' || DocNo || "
                       "'|' || RefNo || '|' || quote(Qty) || '|' || quote(LinkQty) || '|' || quote(Price) || '|' || "
                       "quote(Amount) || '|' || DrCr || '|' || quote(TaxAmount) || '|' || quote(TaxRate) || '|' || "
                       "TaxIndicator || '|' || quote(LastCostExcl) || '|' || quote(AvgCostIncl) || '|' || Details || "
                       "'|' || quote(Onhand) || '|' || WH || '|' || quote(KitQty) || '|' || Version || '|' || Units || "
                       "'|' || quote(RebateAvgExcl) || '|' || LineNo || '|' || DTODate || '|' || DTOUser FROM STKTxan"),
            "01|001|STKDRB|2024/03/07|100|INV1|1|2.5|2.5|10.0|25.0|D|1.5|15.0|Y|6.0|5.75|"
            "Dispatch request from Branch: 001|20.0|W1|2.5|1.0.0|1|0.25|2|2024/03/07|HQSVR");
  // Worked through: on hand 20 − 2.5 = 17.5, on dispatch 0 + 2.5 = 2.5.
  EXPECT_EQ(Balance(f), "17.5/2.5");
  EXPECT_EQ(f.HqScalar("SELECT LastInvoiceNo || '|' || quote(LastQuantity) FROM STKBalance"), "INV1|2.5");
  EXPECT_EQ(f.HqScalar("SELECT CO || '|' || Branch || '|' || TxTp || '|' || Status || '|' || Account || '|' || "
                       "SubAccount || '|' || DocNo || '|' || Description1 || '|' || StockCode || '|' || PriceCode || "
                       "'|' || Text1 || '|' || Text2 || '|' || Text3 || '|' || CreateUser FROM SvrTrig"),
            "01|002|DEBDSP|0|ACC1|001|INV1|001|ITEM1|2|1|2.5|W1|HQSVR");

  // Sent again (its write-back lost, say): nothing is booked twice.
  const auto again = f.AddTrigger("DEBDSP", Request());
  // The repeat is recognised by the note already filed at HQ and ends 9 with its own message. The
  // counts and the balance that follow must stay as after the first run.
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.Message(again), "Dispatch Request already at HQ : INV1 - not booked again");
  EXPECT_EQ(f.HqCount("DEBBRDispDet"), 1);
  EXPECT_EQ(f.HqCount("STKTxan"), 1);
  EXPECT_EQ(f.HqCount("SvrTrig"), 1);
  EXPECT_EQ(Balance(f), "17.5/2.5");
  // Redelivering the original trigger as well must leave every HQ table unchanged.
  qtest::ExpectRedeliveryChangesNothing(f, id);
}

// An HQ header already filed for the note and no balance at all: the run ends 5 naming the
// balance, yet the rest of the request is still written.
TEST(DispatchRequest, AnHqHeaderIsKeptAndAMissingBalanceStillBooksTheRest) {
  ServerFixture f;
  SeedRequest(f);
  f.Hq(
      "INSERT INTO DEBBRDispHdr (CO, Branch, DocNo, DispatchNo, Account, Name) VALUES "
      "('01','002','INV1',1,'ACC1','already here');"
      "DELETE FROM STKBalance");
  const auto id = f.AddTrigger("DEBDSP", Request());
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "STKBalance NOT FOUND : INV1");
  // The existing header is kept as it was, not replaced by the branch's copy.
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Name) FROM DEBBRDispHdr"), "already here");
  EXPECT_EQ(f.HqCount("DEBBRDispDet"), 1);
  // Without a balance the booking records Onhand 0.0, and without stock type 'K' its KitQty is
  // 0.0.
  EXPECT_EQ(f.HqScalar("SELECT quote(Onhand) || '|' || quote(KitQty) FROM STKTxan"), "0.0|0.0");  // not a kit
  EXPECT_EQ(f.HqCount("SvrTrig"), 1);
}

// Branches 001 and 003 number their invoices and dispatch notes themselves:
// each asks branch 002 to dispatch ITEM1 of its invoice INV1 on its note 1,
// for one shared debtor or for a debtor each. Each request is booked once,
// whichever comes first, and each sent again is known as its own.
struct TwoRequestsCase {
  // Readable test name, printed by PrintTo and used to name the instance.
  const char* name;
  // Equal to ACC1 when both branches share the debtor, ACC3 when each has its own.
  const char* otherAccount;  // branch 003's debtor
  // Decides which branch's trigger runs first, so both orders of arrival are covered.
  bool ownFirst;             // branch 001's request before 003's
};
// Gives gtest the case name in place of a byte dump of the struct.
void PrintTo(const TwoRequestsCase& c, std::ostream* os) { *os << c.name; }

class TwoBranchesOneInvoiceNumber : public ::testing::TestWithParam<TwoRequestsCase> {};

// Two branches, each with invoice INV1 and note 1, both asking 002. The branch is the only key
// that tells the two requests apart, so each must be booked once under its own branch.
TEST_P(TwoBranchesOneInvoiceNumber, EachBranchsRequestIsBookedOnce) {
  const TwoRequestsCase& c = GetParam();
  ServerFixture f;
  // Branch 003 has its own database and server run, but is booked into the same HQ as the fixture.
  qtest::SecondBranch other(f, "003");
  SeedRequest(f);
  // Same invoice number, note number, line and item as 001's request; only the branch and perhaps
  // the account differ.
  SeedRequestOf(f, [&](const std::string& sql) { other.Exec(sql); }, "003", c.otherAccount);
  int64_t own = 0, others = 0;
  const auto sendOwn = [&] {
    own = f.AddTrigger("DEBDSP", Request());
    f.RunCycle();
  };
  const auto sendOther = [&] {
    auto fields = Request();
    fields["Account"] = c.otherAccount;
    fields["SubAccount"] = "003";
    // Only the debtor and the asking branch change; the invoice, note, quantity 2.5 and line stay
    // identical to 001's request.
    others = other.AddTrigger("DEBDSP", fields);
    other.RunCycle();
  };
  if (c.ownFirst) {
    sendOwn();
    sendOther();
  } else {
    sendOther();
    sendOwn();
  }
  // Both requests must end as handled, whichever came first.
  const std::string booked = "9|TxTp NOT Catered for in Service - Forced Status 9";
  EXPECT_EQ(f.Status(own) + "|" + f.Message(own), booked);
  EXPECT_EQ(other.Status(others) + "|" + other.Message(others), booked);
  const auto bookings = [&] {
    // Bookings are ordered by branch so the expected string does not depend on the order the
    // requests arrived in.
    return f.HqScalar("SELECT group_concat(Branch || ':' || DocNo || ':' || RefNo || ':' || Qty || ':' || Details, ',')"
                      " FROM (SELECT * FROM STKTxan WHERE TxTp = 'STKDRB' ORDER BY Branch)");
  };
  const std::string each = "001:INV1:1:2.5:Dispatch request from Branch: 001,"
                           "003:INV1:1:2.5:Dispatch request from Branch: 003";
  EXPECT_EQ(bookings(), each);
  const auto balances = [&] {
    return f.HqScalar("SELECT group_concat(Branch || ':' || Onhand || '/' || Dispatch, ',') FROM "
                      "(SELECT * FROM STKBalance ORDER BY Branch)");
  };
  // Each branch's own balance moves once: 20 − 2.5 = 17.5 on hand and 2.5 on dispatch, with
  // neither request touching the other branch's row.
  EXPECT_EQ(balances(), "001:17.5/2.5,003:17.5/2.5");
  // Both notes are filed under 002. With a shared debtor this reads "ACC1,ACC1", two rows that
  // only their source tells apart.
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Account, ',') FROM (SELECT * FROM DEBBRDispDet WHERE Branch = '002' "
                       "ORDER BY Account)"),
            std::string("ACC1,") + c.otherAccount);
  // The two queued triggers for 002 differ by Description1, the asking branch.
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Description1 || ':' || Account, ',') FROM (SELECT * FROM SvrTrig WHERE "
                       "TxTp = 'DEBDSP' AND Branch = '002' ORDER BY Description1)"),
            std::string("001:ACC1,003:") + c.otherAccount);

  const std::string again = "9|Dispatch Request already at HQ : INV1 - not booked again";
  // Each request is delivered again at its own branch. The message shows it is known as already
  // filed, and both bookings and balances stay as they were.
  qtest::ExpectRedeliveryChangesNothing(f, own);
  EXPECT_EQ(f.Status(own) + "|" + f.Message(own), again);
  // Branch 003's trigger is redelivered through its own database path and its own server run.
  qtest::ExpectRedeliveryChangesNothingAt(f, others, {}, other.path, [&] { other.RunCycle(); });
  EXPECT_EQ(other.Status(others) + "|" + other.Message(others), again);
  EXPECT_EQ(bookings(), each);
  EXPECT_EQ(balances(), "001:17.5/2.5,003:17.5/2.5");
}

INSTANTIATE_TEST_SUITE_P(
    DispatchRequest, TwoBranchesOneInvoiceNumber,
    ::testing::Values(TwoRequestsCase{"SharedDebtorOwnFirst", "ACC1", true},
                      TwoRequestsCase{"SharedDebtorOtherFirst", "ACC1", false},
                      TwoRequestsCase{"DebtorEachOwnFirst", "ACC3", true},
                      TwoRequestsCase{"DebtorEachOtherFirst", "ACC3", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case breaks one input or one table and expects the request to end 5 with nothing written at
// HQ.
TEST(DispatchRequest, FailuresEndFiveWithNothingWritten) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> fields;
    const char* branchSql;
    const char* hqSql;
    // Compared as a prefix, since some messages go on with driver error text.
    const char* message;  // start of the return message
  };
  const std::vector<Case> cases = {
      {"quantity not a number",
       {{"Text2", "2,5"}},
       "",
       "",
       "[SysDispatch - sysd_Process] Invalid Quantity (Text2) - '2,5' is not a number"},
      {"line number not an integer",
       {{"PriceCode", "x1"}},
       "",
       "",
       "[SysDispatch - sysd_Process] Invalid Line Number (PriceCode) - 'x1' is not an integer"},
      {"dispatching branch unknown", {{"Description1", "009"}}, "", "",
       "[SysDispatch - sysd_Process] Dispatching Branch NOT FOUND : '009' is no branch of company 01"},
      {"branch list unreadable", {}, "", "DROP TABLE SysBranch", "SQL Error Reading SysBranch"},
      {"no invoice header", {}, "DELETE FROM DOCHeader", "", "Doc Header NOT FOUND : INV1"},
      {"no invoice line", {}, "DELETE FROM DOCDetails", "", "Doc DocDetails NOT FOUND : INV1"},
      {"no invoice dispatch record", {}, "DELETE FROM DEBDispInv", "", "Doc DEBDISPINV NOT FOUND : INV1"},
      {"no dispatch line", {}, "DELETE FROM DEBBRDispDet", "", "DEBDispDet NOT FOUND : INV1"},
      {"no dispatch header", {}, "DELETE FROM DEBBRDispHdr", "", "DEBDispHdr NOT FOUND : INV1"},
      {"branch read fails", {}, "DROP TABLE DEBBRDispHdr", "", "SQL Error Reading DEBDispHdr"},
      {"HQ header read fails", {}, "", "DROP TABLE DEBBRDispHdr", "SQL Error Reading DEBBRDispHdr"},
      {"no HQ invoice line", {}, "", "DELETE FROM DOCDetails", "Doc DocDetails - STKMaster NOT FOUND : INV1"},
      {"HQ batch fails",
       {},
       "",
       "DROP TABLE STKTxan",
       "[SysDispatch - sysd_Process] Error Writing Dispatch Request - "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    SeedRequest(f);
    // An empty string means no change to that database; only its first character is tested.
    if (*c.branchSql) f.Branch(c.branchSql);
    if (*c.hqSql) f.Hq(c.hqSql);
    auto fields = Request();
    // Case fields override the default request; all other fields keep their usual values.
    for (const auto& [k, v] : c.fields) fields[k] = v;
    const auto id = f.AddTrigger("DEBDSP", fields);
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    // rfind at position 0 returning 0 means the message starts with the expected text.
    EXPECT_EQ(f.Message(id).rfind(c.message, 0), 0u) << f.Message(id);
    // No note line, no queued trigger and the balance still 20/0. In the batch case only STKTxan
    // is dropped, yet no note line or trigger remains, so the writes are expected to land together
    // or not at all.
    EXPECT_EQ(f.HqCount("DEBBRDispDet"), 0);
    EXPECT_EQ(f.HqCount("SvrTrig"), 0);
    EXPECT_EQ(Balance(f), "20.0/0.0");
    // Every failure must also be reported through the fixture's ui log with the invoice number.
    EXPECT_TRUE(f.ui.Logged("Error Uploading Dispatch Note : INV1"));
  }
}

namespace {

// The dispatching branch 002 served by the same fixture, with the answer to
// the request for line 1 of INV1.
struct DispatchingBranch : qtest::SecondBranch {
  // Branch 002's database: 001's invoice INV1 and its answer on note 1. It holds 4 on hand, answer
  // number 7, status 'R' with a note, and a header in status 'C'.
  explicit DispatchingBranch(ServerFixture& f) : SecondBranch(f, "002") {
    Exec(
        "INSERT INTO DOCHeader (CO, Branch, TxTp, DocNo, Account, SourceBranch) VALUES "
        "('01','001','POSASL','INV1','ACC1','001');"
        "INSERT INTO DOCDetails (CO, Branch, TxTp, DocNo, SourceBranch, StockCode) VALUES "
        "('01','001','POSASL','INV1','001','ITEM1');"
        "INSERT INTO DEBDispInv (CO, Branch, DocNo) VALUES ('01','001','INV1');"
        "INSERT INTO DEBBRDispDet (CO, Branch, DocNo, DispatchNo, StockCode, DispatchQty, BROnhand, "
        "BRDispatchNo, BRDispDate, BRDispStatus, BRDispNotes) VALUES "
        "('01','002','INV1',1,'ITEM1',3,4,7,'2024/03/07','R','no stock');"
        "INSERT INTO DEBBRDispHdr (CO, Branch, DocNo, DispatchNo, Status, BRDispStatus) VALUES "
        "('01','002','INV1',1,'C','R')");
  }
  int64_t AddReject(const std::string& qty = "99") {
    return AddTrigger("DEBDSR", {{"DocNo", "INV1"},
                                 {"StockCode", "ITEM1"},
                                 {"LinkCode", ""},
                                 {"Description1", "001"},
                                 {"Account", "ACC1"},
                                 {"SubAccount", "001"},
                                 {"Text1", "7"},
                                 {"Text2", qty},
                                 {"Text3", "W1"},
                                 {"PriceCode", "2"}});
  }
  // Hides the base Status so that one string holds both the status and the message.
  std::string Status(int64_t id) const { return SecondBranch::Status(id) + "|" + Message(id); }
};

}  // namespace

// The dispatching branch's database may be of an older build, whose lines
// name no asking branch: HQ alone is given the column at start-up.
TEST(DispatchReject, ARejectedLineIsAppliedAtHqAndPassedToTheInvoicingBranch) {
  // Runs the same reject twice: once with the branch's lines naming the asking branch, once
  // without that column.
  for (const bool olderBranch : {false, true}) {
  SCOPED_TRACE(olderBranch ? "branch lines without FromBranch" : "branch lines with FromBranch");
  ServerFixture f;
  SeedRequest(f);
  // The invoice's dispatch record at HQ, so the reject has a record to mark.
  f.Hq("INSERT INTO DEBDispInv (CO, Branch, DocNo) VALUES ('01','001','INV1')");
  const auto request = f.AddTrigger("DEBDSP", Request("3"));
  f.RunCycle();
  ASSERT_EQ(f.Status(request), "9");
  ASSERT_EQ(Balance(f), "17.0/3.0");
  // Clears the request's queued trigger, so the later SvrTrig check sees only the reject's
  // follow-up.
  f.Hq("DELETE FROM SvrTrig");

  DispatchingBranch b(f);
  // An older branch database: its lines lack FromBranch, and the reject must still find its HQ
  // line.
  if (olderBranch) b.Exec("ALTER TABLE DEBBRDispDet DROP COLUMN FromBranch");
  const auto reject = b.AddReject();
  b.RunCycle();
  // The reject ends as handled at the dispatching branch.
  EXPECT_EQ(b.Status(reject), "9|TxTp NOT Catered for in Service - Forced Status 9");
  // The reject moves the stock the same way as the request did: 6 in all.
  EXPECT_EQ(Balance(f), "14.0/6.0");
  // LastQuantity is 3.0, the note's quantity, not the 99 sent in Text2.
  EXPECT_EQ(f.HqScalar("SELECT quote(LastQuantity) || '|' || DTOUser FROM STKBalance"), "3.0|HQSVR");
  // The branch's answer fields (on hand 4, answer 7, date, status 'R', notes) are copied onto HQ's
  // line.
  EXPECT_EQ(f.HqScalar("SELECT quote(BROnhand) || '|' || BRDispatchNo || '|' || BRDispDate || '|' || BRDispStatus || "
                       "'|' || BRDispNotes FROM DEBBRDispDet"),
            "4.0|7|2024/03/07|R|no stock");
  // The header takes the branch's status 'C' and answer 'R' and is stamped by the server.
  EXPECT_EQ(f.HqScalar("SELECT Status || '|' || BRDispStatus || '|' || DTOUser || '|' || DTOMacID FROM DEBBRDispHdr"),
            "C|R|HQSVR|1A2B3C4D");
  // The invoice's dispatch record turns partial, with the refresh comment.
  EXPECT_EQ(f.HqScalar("SELECT Status || '|' || Comment FROM DEBDispInv"),
            "P|Partial status auto-refresh: Some items on the invoice were returned or dispatched.");
  // One STKDRR booking under the dispatching branch 002. Amount 30.0 is 3 × Price 10, and Onhand
  // 17.0 is the balance before the reject moved it.
  EXPECT_EQ(f.HqScalar("SELECT Branch || '|' || RefNo || '|' || quote(Qty) || '|' || quote(Amount) || '|' || "
                       "Details || '|' || quote(Onhand) || '|' || LineNo FROM STKTxan WHERE TxTp = 'STKDRR'"),
            "002|1|3.0|30.0|Dispatch rejected at: 002|17.0|2");
  // A DEBDSR trigger is queued for the invoicing branch 001. Description1 names 002, and Text2 is
  // 3, the line's quantity.
  EXPECT_EQ(f.HqScalar("SELECT Branch || '|' || TxTp || '|' || SubAccount || '|' || Description1 || '|' || "
                       "PriceCode || '|' || Text1 || '|' || Text2 || '|' || Text3 FROM SvrTrig"),
            "001|DEBDSR|001|002|2|1|3|W1");

  // Its write-back lost, the reject comes again: nothing moves twice.
  qtest::ExpectRedeliveryChangesNothingAt(f, reject, {}, b.path, [&b] { b.RunCycle(); });
  // The second delivery is recognised and changes nothing at HQ.
  EXPECT_EQ(b.Status(reject), "9|Dispatch Reject already at HQ : INV1 - not applied again");
  }
}

// Rejects that apply nothing: a line not in 'R', bad input, missing rows or a failing batch.
TEST(DispatchReject, OtherStatusesAndFailures) {
  struct Case {
    const char* name;
    const char* branchSql;  // on the dispatching branch
    const char* hqSql;
    std::string qty;
    const char* outcome;  // "status|message" start
  };
  const std::vector<Case> cases = {
      {"line not rejected", "UPDATE DEBBRDispDet SET BRDispStatus = 'D'", "", "3",
       "9|TxTp NOT Catered for in Service - Forced Status 9"},
      {"quantity not a number", "", "", "three",
       "5|[SysDispatchReject - sysdr_Process] Invalid Quantity (Text2) - 'three' is not a number"},
      {"no branch line", "DELETE FROM DEBBRDispDet", "", "3", "5|DEBDispDet NOT FOUND : INV1"},
      {"no HQ line", "", "DELETE FROM DEBBRDispDet", "3", "5|DEBDispDet NOT FOUND : INV1"},
      {"no HQ header", "", "DELETE FROM DEBBRDispHdr", "3", "5|DEBBRDispHdr NOT FOUND : INV1"},
      {"HQ batch fails", "", "DROP TABLE STKTxan", "3",
       "5|[SysDispatchReject - sysdr_Process] Error Writing Dispatch Reject - "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    SeedRequest(f);
    // HQ already holds the invoice record, the filed line and the header, so each case fails only
    // on what it breaks.
    f.Hq(
        "INSERT INTO DEBDispInv (CO, Branch, DocNo) VALUES ('01','001','INV1');"
        "INSERT INTO DEBBRDispDet (CO, Branch, DocNo, DispatchNo, StockCode) VALUES ('01','002','INV1',1,'ITEM1');"
        "INSERT INTO DEBBRDispHdr (CO, Branch, DocNo, DispatchNo, Status) VALUES ('01','002','INV1',1,'0')");
    DispatchingBranch b(f);
    // Writes straight to the dispatching branch's database file.
    if (*c.branchSql) qtest::Exec(b.path, c.branchSql);
    if (*c.hqSql) f.Hq(c.hqSql);
    const auto id = b.AddReject(c.qty);
    b.RunCycle();
    EXPECT_EQ(b.Status(id).rfind(c.outcome, 0), 0u) << b.Status(id);
    // No request ran here, so an untouched balance is still 20/0. The invoice record keeps no
    // status and no trigger is queued.
    EXPECT_EQ(Balance(f), "20.0/0.0");
    EXPECT_EQ(f.HqScalar("SELECT group_concat(Status) FROM DEBDispInv"), "");
    EXPECT_EQ(f.HqCount("SvrTrig"), 0);
  }
}

namespace {

// Branches 001 and 002 number their invoices and dispatch notes themselves:
// each asks branch 003 to dispatch ITEM1 of its own invoice 100 on its note 1,
// and each sold ITEM1 before on an invoice 098 (line 5 at 9.90). Branch 003
// rejects both lines.
struct Asker {
  std::string branch, account, qty, price, answerNo, answerStatus;
};

// The asker's invoice and note at its own database (written through atBranch),
// at the dispatching branch 003 (its copy of the note, answered "R"), and at
// HQ (the older and the named invoice line, item master, balance and the
// invoice's dispatch record).
void SeedAsker(ServerFixture& f, const std::function<void(const std::string&)>& atBranch,
               const qtest::SecondBranch& dispatcher, const Asker& a) {
  const std::string b = Q(a.branch), acc = Q(a.account);
  atBranch(
      "INSERT INTO DOCHeader (CO, Branch, TxTp, DocNo, Account, SourceBranch) VALUES "
      "('01'," + b + ",'POSASL','100'," + acc + "," + b + ");"
      "INSERT INTO DOCDetails (CO, Branch, TxTp, DocNo, Account, SourceBranch, LineNo, StockCode) VALUES "
      "('01'," + b + ",'POSASL','100'," + acc + "," + b + ",2,'ITEM1');"
      "INSERT INTO DEBDispInv (CO, Branch, DocNo, Account) VALUES ('01'," + b + ",'100'," + acc + ");"
      "INSERT INTO DEBBRDispDet (CO, Branch, Account, TxTp, DocNo, DispatchNo, LineNo, StockCode, LinkCode, "
      "Description1, WH, DispatchQty) VALUES ('01'," + b + "," + acc + ",'POSASL','100',1,2,'ITEM1','','Tile','W1'," +
      a.qty + ");"
      "INSERT INTO DEBBRDispHdr (CO, Branch, Account, Name, TxTp, DocNo, DispatchNo, Address1, Notes, WH, FromBranch, "
      "ToBranch, Status) VALUES ('01'," + b + "," + acc + "," + Q("Site " + a.branch) + ",'POSASL','100',1," +
      Q(a.branch + " Road") + "," + Q("gate code " + a.branch) + ",'W1'," + b + "," + b + ",'A')");
  // Branch 003's copy: the line filed under 003 with FromBranch naming the asker, its quantity, 0
  // on hand and its answer 'R'. The header is in answerStatus.
  dispatcher.Exec(
      "INSERT INTO DOCHeader (CO, Branch, TxTp, DocNo, Account, SourceBranch) VALUES "
      "('01'," + b + ",'POSASL','100'," + acc + "," + b + ");"
      "INSERT INTO DOCDetails (CO, Branch, TxTp, DocNo, SourceBranch, StockCode) VALUES "
      "('01'," + b + ",'POSASL','100'," + b + ",'ITEM1');"
      "INSERT INTO DEBDispInv (CO, Branch, DocNo, Account) VALUES ('01'," + b + ",'100'," + acc + ");"
      "INSERT INTO DEBBRDispDet (CO, Branch, Account, DocNo, DispatchNo, StockCode, DispatchQty, BROnhand, "
      "BRDispatchNo, BRDispDate, BRDispStatus, BRDispNotes, FromBranch) VALUES ('01','003'," + acc + ",'100',1,"
      "'ITEM1'," + a.qty + ",0," + a.answerNo + ",'2024/03/07','R'," + Q("none for " + a.branch) + "," + b + ");"
      "INSERT INTO DEBBRDispHdr (CO, Branch, Account, DocNo, DispatchNo, Status, BRDispStatus, FromBranch) VALUES "
      "('01','003'," + acc + ",'100',1," + Q(a.answerStatus) + ",'R'," + b + ")");
  f.Hq(
      "INSERT INTO DOCDetails (CO, Branch, TxTp, DocNo, Account, SourceBranch, LineNo, StockCode, Price, "
      "PriceExcl, PriceIncl, VATRate, VATIndicator, Units) VALUES "
      "('01'," + b + ",'POSASL','098'," + acc + "," + b + ",5,'ITEM1',9.9,9.9,11.39,15,'Y',1),"
      "('01'," + b + ",'POSASL','100'," + acc + "," + b + ",2,'ITEM1'," + a.price + "," + a.price + "," + a.price +
      ",15,'Y',1);"
      "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode) VALUES ('01'," + b + ",'ITEM1','');"
      "INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, WH, Onhand, Dispatch) VALUES "
      "('01'," + b + ",'ITEM1','','W1',20,0);"
      "INSERT INTO DEBDispInv (CO, Branch, DocNo, Account) VALUES ('01'," + b + ",'100'," + acc + ")");
}

struct TwoAskersCase {
  const char* name;
  // "ACC1" makes the two notes identical but for the branch.
  const char* secondAccount;   // 002's debtor: 001's (shared) or its own
  // "7" gives both answers the same number, so the number cannot tell them apart.
  const char* secondAnswerNo;  // 003's number of its answer to 002 (001's is 7)
  bool firstAsksFirst;         // 001's request before 002's
  bool firstAnsweredFirst;     // 003's reject of 001's line before 002's
  // Blanks 001's FromBranch at HQ after filing, as an older build would have left it.
  bool firstFiledBefore;       // HQ filed 001's line before lines named who asked
};
void PrintTo(const TwoAskersCase& c, std::ostream* os) { *os << c.name; }

class TwoAskersOneInvoiceNumber : public ::testing::TestWithParam<TwoAskersCase> {};

}  // namespace

// Two askers with the same invoice, note, line and item at one dispatcher. Each note must be
// filed, booked, answered and recognised on repeat as its own across the six orderings and
// numberings.
TEST_P(TwoAskersOneInvoiceNumber, EachNoteIsFiledAndAnsweredOnceAsItsOwn) {
  const TwoAskersCase& c = GetParam();
  ServerFixture f;
  qtest::SecondBranch second(f, "002"), dispatcher(f, "003");
  // 001 asks for 3 at 12.5 and 003 answers it 7 with header status 'C'.
  const Asker first{"001", "ACC1", "3", "12.5", "7", "C"};
  // 002 asks for 2 at 11 and 003's header for it is 'P'.
  const Asker other{"002", c.secondAccount, "2", "11", c.secondAnswerNo, "P"};
  // Rows of the two are seeded 001's first: a read that does not tell them
  // apart finds 001's.
  SeedAsker(f, [&](const std::string& sql) { f.Branch(sql); }, dispatcher, first);
  SeedAsker(f, [&](const std::string& sql) { second.Exec(sql); }, dispatcher, other);

  // Both requests name 003 as dispatcher and differ only in account and asking branch.
  const auto request = [](const Asker& a) {
    return std::map<std::string, std::string>{{"DocNo", "100"},       {"StockCode", "ITEM1"}, {"Description1", "003"},
                                              {"Account", a.account}, {"SubAccount", a.branch}, {"Text1", "1"},
                                              {"Text2", a.qty},       {"Text3", "W1"},        {"PriceCode", "9"}};
  };
  int64_t firstAsks = 0, otherAsks = 0;
  const auto firstRequest = [&] {
    firstAsks = f.AddTrigger("DEBDSP", request(first));
    f.RunCycle();
    // Runs right after 001's request, so 002's line filed later still carries its branch.
    if (c.firstFiledBefore) f.Hq("UPDATE DEBBRDispDet SET FromBranch = '' WHERE FromBranch = '001'");
  };
  const auto otherRequest = [&] {
    otherAsks = second.AddTrigger("DEBDSP", request(other));
    second.RunCycle();
  };
  if (c.firstAsksFirst) {
    firstRequest();
    otherRequest();
  } else {
    otherRequest();
    firstRequest();
  }
  const std::string done = "9|TxTp NOT Catered for in Service - Forced Status 9";
  EXPECT_EQ(f.Status(firstAsks) + "|" + f.Message(firstAsks), done);
  EXPECT_EQ(second.Status(otherAsks) + "|" + second.Message(otherAsks), done);

  const std::string acc2 = c.secondAccount;
  // With the blanked column, 001's line reads an empty FromBranch.
  const std::string firstLine = c.firstFiledBefore ? "003::ACC1" : "003:001:ACC1";
  // Ordered by FromBranch, so an empty FromBranch sorts 001's line first as well.
  const auto headers = [&] {
    return f.HqScalar(
        "SELECT group_concat(Branch || ':' || FromBranch || ':' || Account || ':' || Name || ':' || Address1 || ':' || "
        "Notes || ':' || Status || ':' || BRDispStatus, ',') FROM (SELECT * FROM DEBBRDispHdr ORDER BY FromBranch)");
  };
  const auto lines = [&] {
    return f.HqScalar(
        "SELECT group_concat(Branch || ':' || FromBranch || ':' || Account || ':' || LineNo || ':' || DispatchQty || "
        "':' || BRDispatchNo || ':' || BRDispStatus || ':' || BRDispNotes, ',') "
        "FROM (SELECT * FROM DEBBRDispDet ORDER BY FromBranch)");
  };
  // Ordered by Details then Qty. Both rejects share one Details text, so 2.0 comes before 3.0.
  const auto bookings = [&](const std::string& txTp) {
    return f.HqScalar("SELECT group_concat(Branch || ':' || DocNo || ':' || RefNo || ':' || Qty || ':' || Price || "
                      "':' || LineNo || ':' || Onhand || ':' || Details, ',') FROM (SELECT * FROM STKTxan WHERE TxTp = " +
                      Q(txTp) + " ORDER BY Details, Qty)");
  };
  const auto followUps = [&](const std::string& txTp) {
    return f.HqScalar("SELECT group_concat(Branch || ':' || Description1 || ':' || Account || ':' || SubAccount || "
                      "':' || PriceCode || ':' || Text2, ',') FROM (SELECT * FROM SvrTrig WHERE TxTp = " +
                      Q(txTp) + " ORDER BY Branch, Description1)");
  };
  const auto balances = [&] {
    return f.HqScalar("SELECT group_concat(Branch || ':' || Onhand || '/' || Dispatch, ',') FROM "
                      "(SELECT * FROM STKBalance ORDER BY Branch)");
  };
  // Both headers are filed under 003, each with its own asker's name, address and notes, status 0
  // and no answer yet.
  EXPECT_EQ(headers(), "003:001:ACC1:Site 001:001 Road:gate code 001:0:,003:002:" + acc2 +
                           ":Site 002:002 Road:gate code 002:0:");
  // Before any answer, each line has answer number 0 and no status or notes.
  EXPECT_EQ(lines(), firstLine + ":2:3.0:0::,003:002:" + acc2 + ":2:2.0:0::");
  // Priced from the invoice the request names, not the older one of the item.
  EXPECT_EQ(bookings("STKDRB"), "001:100:1:3.0:12.5:2:20.0:Dispatch request from Branch: 001,"
                                "002:100:1:2.0:11.0:2:20.0:Dispatch request from Branch: 002");
  EXPECT_EQ(followUps("DEBDSP"), "003:001:ACC1:001:2:3,003:002:" + acc2 + ":002:2:2");
  // 001: 20 − 3 = 17 on hand, 3 on dispatch; 002: 20 − 2 = 18 and 2.
  EXPECT_EQ(balances(), "001:17.0/3.0,002:18.0/2.0");

  // Description1 and SubAccount name the asker, Text1 its answer number, and Text2 is 99, which
  // moves nothing itself.
  const auto reject = [&](const Asker& a) {
    return dispatcher.AddTrigger("DEBDSR", {{"DocNo", "100"},
                                            {"StockCode", "ITEM1"},
                                            {"LinkCode", ""},
                                            {"Description1", a.branch},
                                            {"Account", a.account},
                                            {"SubAccount", a.branch},
                                            {"Text1", a.answerNo},
                                            {"Text2", "99"},
                                            {"Text3", "W1"},
                                            {"PriceCode", "9"}});
  };
  int64_t firstRejected = 0, otherRejected = 0;
  // Both rejects are queued before one run of 003, so the order within a single run is covered.
  if (c.firstAnsweredFirst) {
    firstRejected = reject(first);
    otherRejected = reject(other);
  } else {
    otherRejected = reject(other);
    firstRejected = reject(first);
  }
  dispatcher.RunCycle();
  EXPECT_EQ(dispatcher.Status(firstRejected) + "|" + dispatcher.Message(firstRejected), done);
  EXPECT_EQ(dispatcher.Status(otherRejected) + "|" + dispatcher.Message(otherRejected), done);

  // Each header takes its own 003 status, 'C' for 001 and 'P' for 002, plus 'R'.
  const std::string answeredHeaders = "003:001:ACC1:Site 001:001 Road:gate code 001:C:R,003:002:" + acc2 +
                                      ":Site 002:002 Road:gate code 002:P:R";
  const std::string answeredLines = firstLine + ":2:3.0:7:R:none for 001,003:002:" + acc2 + ":2:2.0:" +
                                    c.secondAnswerNo + ":R:none for 002";
  // Onhand 18.0 and 17.0 are each asker's balance before its reject; each reject is priced from
  // that asker's invoice 100.
  const std::string rejected = "003:100:1:2.0:11.0:2:18.0:Dispatch rejected at: 003,"
                               "003:100:1:3.0:12.5:2:17.0:Dispatch rejected at: 003";
  // Each reject moves its own branch's stock as the request did.
  const std::string answeredBalances = "001:14.0/6.0,002:16.0/4.0";
  const auto expectAnswered = [&] {
    EXPECT_EQ(headers(), answeredHeaders);
    EXPECT_EQ(lines(), answeredLines);
    EXPECT_EQ(bookings("STKDRR"), rejected);
    // The follow-ups go to 001 and 002, each naming 003.
    EXPECT_EQ(followUps("DEBDSR"), "001:003:ACC1:001:2:3,002:003:" + acc2 + ":002:2:2");
    EXPECT_EQ(balances(), answeredBalances);
    // Both askers' invoice records turn partial, and neither is left unmarked.
    EXPECT_EQ(f.HqScalar("SELECT group_concat(Branch || ':' || Status, ',') FROM "
                         "(SELECT * FROM DEBDispInv ORDER BY Branch)"),
              "001:P,002:P");
  };
  expectAnswered();

  // Every trigger comes again, its write-back lost: nothing is filed, booked
  // or moved twice, and each is known as its own.
  qtest::ExpectRedeliveryChangesNothing(f, firstAsks);
  qtest::ExpectRedeliveryChangesNothingAt(f, otherAsks, {}, second.path, [&] { second.RunCycle(); });
  const std::string filed = "9|Dispatch Request already at HQ : 100 - not booked again";
  EXPECT_EQ(f.Status(firstAsks) + "|" + f.Message(firstAsks), filed);
  EXPECT_EQ(second.Status(otherAsks) + "|" + second.Message(otherAsks), filed);
  qtest::ExpectRedeliveryChangesNothingAt(f, firstRejected, {}, dispatcher.path, [&] { dispatcher.RunCycle(); });
  qtest::ExpectRedeliveryChangesNothingAt(f, otherRejected, {}, dispatcher.path, [&] { dispatcher.RunCycle(); });
  const std::string applied = "9|Dispatch Reject already at HQ : 100 - not applied again";
  EXPECT_EQ(dispatcher.Status(firstRejected) + "|" + dispatcher.Message(firstRejected), applied);
  EXPECT_EQ(dispatcher.Status(otherRejected) + "|" + dispatcher.Message(otherRejected), applied);
  expectAnswered();
}

// Six cases cover shared or separate debtors, shared or separate answer numbers, both arrival
// orders and a line filed before FromBranch existed.
INSTANTIATE_TEST_SUITE_P(
    DispatchNote, TwoAskersOneInvoiceNumber,
    ::testing::Values(TwoAskersCase{"SharedDebtorAnswersNumberedApart", "ACC1", "8", true, true, false},
                      TwoAskersCase{"SharedDebtorOneAnswerNumber", "ACC1", "7", false, false, false},
                      TwoAskersCase{"DebtorEachOneAnswerNumber", "ACC2", "7", true, false, false},
                      TwoAskersCase{"DebtorEachAnswersNumberedApart", "ACC2", "8", false, true, false},
                      TwoAskersCase{"FirstLineFiledBeforeOneAnswerNumber", "ACC1", "7", true, false, true},
                      TwoAskersCase{"FirstLineFiledBeforeAnswersNumberedApart", "ACC1", "8", true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Branches that file their invoices under the debtor-sharing branch 000 hold
// one dispatch record per invoice number there: a reject marks its own
// debtor's, not another branch's invoice of that number.
TEST(DispatchReject, MarksItsOwnDebtorsInvoiceDispatchRecordOnly) {
  // HQ holds two dispatch records of INV1 under sharing branch 000, for ACC9 and ACC1; only the
  // one matching the reject's account may be marked.
  ServerFixture f;
  SeedRequest(f);
  f.Hq(
      "INSERT INTO DEBDispInv (CO, Branch, DocNo, Account) VALUES ('01','000','INV1','ACC9'),"
      "('01','000','INV1','ACC1');"
      "INSERT INTO DEBBRDispDet (CO, Branch, DocNo, DispatchNo, StockCode) VALUES ('01','002','INV1',1,'ITEM1');"
      "INSERT INTO DEBBRDispHdr (CO, Branch, DocNo, DispatchNo, Status) VALUES ('01','002','INV1',1,'0')");
  DispatchingBranch b(f);
  // The dispatching branch also holds 001's invoice record under 000.
  b.Exec("INSERT INTO DEBDispInv (CO, Branch, DocNo, Account) VALUES ('01','000','INV1','ACC1')");
  // SubAccount 000 names the debtor-sharing branch under which the invoice is filed.
  const auto id = b.AddTrigger("DEBDSR", {{"DocNo", "INV1"},
                                          {"StockCode", "ITEM1"},
                                          {"LinkCode", ""},
                                          {"Description1", "001"},
                                          {"Account", "ACC1"},
                                          {"SubAccount", "000"},
                                          {"Text1", "7"},
                                          {"Text2", "3"},
                                          {"Text3", "W1"},
                                          {"PriceCode", "2"}});
  b.RunCycle();
  EXPECT_EQ(b.Status(id), "9|TxTp NOT Catered for in Service - Forced Status 9");
  // Only ACC1's record turns 'P'; ACC9's keeps no status.
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Account || ':' || Status, ',') FROM "
                       "(SELECT * FROM DEBDispInv ORDER BY Account)"),
            "ACC1:P,ACC9:");
  // No request ran, so the 3 of the note line moves 001's balance from 20/0 to 17/3.
  EXPECT_EQ(Balance(f), "17.0/3.0");
}
