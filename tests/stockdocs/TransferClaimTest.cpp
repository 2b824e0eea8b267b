// Inter-branch transfer claims end to end: branch 001 raises claim 7 against
// branch 002 ("STKIBC"); branch 002 accepts it ("STKIBB").
#include <gtest/gtest.h>

#include <string>

#include "support/SecondBranch.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

using qtest::Rows;
using qtest::SecondBranch;
using qtest::ServerFixture;

namespace {

// Seeds branch 001's own database with claim 7 against 002: a header with status "1", Version
// "0.9", Gltrace 5 and an empty IBTType, and two lines (ITEM ×2, SPARE ×1), each with AP 99, so
// the HQ rows can be checked against what the branch wrote.
void SeedClaim(ServerFixture& f) {
  f.Branch(
      "INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, TranDate, Reference, Details, TotalExcl, FromBranch, ToBranch, "
      "Status, CreateUser, CreateDate, AuthUser, AuthDate, Version, Gltrace, IBTType) VALUES ('01','001','STKIBC',7,"
      "'2024/03/01','IBT 61','Short delivered',40,'002','002','1','ANNA','2024/03/01','BEN','2024/03/02','0.9',5,'')");
  f.Branch(
      "INSERT INTO STKDocDet (CO, Branch, TxTp, DocNo, LineNo, StockCode, Quantity, LinkQty, Status, DTOUser, "
      "TranDate, AP) VALUES ('01','001','STKIBC',7,1,'ITEM',2,2,'1','ANNA','2024/03/01',99),"
      "('01','001','STKIBC',7,2,'SPARE',1,1,'1','ANNA','2024/03/01',99)");
}

// Ordering by RecID lists the rows in the order they were written at HQ, so the raised claim (001)
// comes before its copy (002).
Rows Headers(const ServerFixture& f) {
  return f.HqRows(
      "SELECT Branch, Status, TranDate, CreateUser, CreateDate, CreateTime, AuthUser, AuthDate, Version, IBTType, "
      "Gltrace, Reference, ToBranch FROM STKDocHdr ORDER BY RecID");
}

// Also ordered by RecID, so the raising branch's lines come before the copy's lines.
Rows Lines(const ServerFixture& f) {
  return f.HqRows("SELECT Branch, TxTp, StockCode, Status, AP, TranDate, DTOUser, DTOTime FROM STKDocDet ORDER BY RecID");
}

}  // namespace

TEST(TransferClaim, RaisedAtOneBranchAcceptedAtTheOther) {
  ServerFixture f;
  SeedClaim(f);
  // Text1 is passed through so the check on SvrTrig further down can show it carried onto the
  // trigger left for branch 002.
  const auto raised = f.AddTrigger("STKIBC", {{"DocNo", "7"}, {"Text1", "t1"}});
  f.RunCycle();
  // "9" is the success status; the refusal cases further down report "5".
  EXPECT_EQ(f.Status(raised), "9");
  EXPECT_EQ(f.Message(raised), "IBT Claim Generated");
  // HQ's date and stamps whatever the branch wrote; the claimed-against copy "2".
  EXPECT_EQ(Headers(f), (Rows{{"001", "1", "2024/03/07", "HQSVR", "2024/03/07", "09:05:03", "", "", "1.0.0", "C", "5",
                               "IBT 61", "002"},
                              {"002", "2", "2024/03/07", "HQSVR", "2024/03/07", "09:05:03", "", "", "1.0.0", "C", "5",
                               "IBT 61", "002"}}));
  // Each seeded line is written twice at HQ: once under 001 with status "1" and once under 002
  // with status "2". AP shows 100 in every row, although the branch wrote 99.
  EXPECT_EQ(Lines(f), (Rows{{"001", "STKIBC", "ITEM", "1", "100", "2024/03/07", "HQSVR", "09:05:03"},
                            {"001", "STKIBC", "SPARE", "1", "100", "2024/03/07", "HQSVR", "09:05:03"},
                            {"002", "STKIBC", "ITEM", "2", "100", "2024/03/07", "HQSVR", "09:05:03"},
                            {"002", "STKIBC", "SPARE", "2", "100", "2024/03/07", "HQSVR", "09:05:03"}}));
  // Exactly one trigger is left at HQ: addressed to branch 002, status "0", carrying DocNo 7 and
  // the Text1 from the incoming trigger.
  EXPECT_EQ(f.HqRows("SELECT Status, Branch, TxTp, DocNo, Text1 FROM SvrTrig"),
            (Rows{{"0", "002", "STKIBC", "7", "t1"}}));

  // Raised again: HQ holds it, nothing is written twice.
  qtest::ExpectRedeliveryChangesNothing(f, raised);
  EXPECT_EQ(f.Status(raised), "9");
  EXPECT_EQ(f.Message(raised), "STKDocHdr Already Exists - Claim Already Processed Successfully");

  // SecondBranch shares HQ with f, so b's cycle writes into the same HQ tables that f.HqRows reads
  // below.
  SecondBranch b(f, "002");
  // Text3 names the branch that raised the claim (001), so 002 can find which raised claim its
  // copy belongs to.
  const auto accepted = b.AddTrigger("STKIBB", {{"DocNo", "7"}, {"Text3", "001"}});
  b.RunCycle();
  EXPECT_EQ(b.Status(accepted), "9");
  EXPECT_EQ(b.Message(accepted), "IBT Authorisation Successful");
  // Both the raised claim and its copy are closed to "9"; Version stays "1.0.0".
  EXPECT_EQ(f.HqRows("SELECT Branch, Status, Version FROM STKDocHdr ORDER BY RecID"),
            (Rows{{"001", "9", "1.0.0"}, {"002", "9", "1.0.0"}}));
  // group_concat joins the four line statuses with no separator, so "9999" means all four HQ
  // lines, under both branches, were closed.
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Status, '') FROM STKDocDet"), "9999");
  // Acceptance leaves a trigger addressed back to the raising branch 001, carrying the same DocNo
  // and Text3.
  EXPECT_EQ(f.HqRows("SELECT Branch, TxTp, DocNo, Text3 FROM SvrTrig WHERE TxTp = 'STKIBB'"),
            (Rows{{"001", "STKIBB", "7", "001"}}));

  // Accepted again: no copy "2" is left; nothing changes.
  qtest::ExpectRedeliveryChangesNothingAt(f, accepted, {}, b.path, [&] { b.RunCycle(); });
  // "5" marks a refusal; here it comes from the copy lookup failing, not from any write.
  EXPECT_EQ(b.Status(accepted), "5");
  EXPECT_EQ(b.Message(accepted), "NO STKDocHdr Record Found");
}

// Each case builds its own ServerFixture, so no row written by an earlier case can make a later
// one pass.
TEST(TransferClaim, RefusedClaimsAndAcceptancesWriteNothing) {
  {
    SCOPED_TRACE("a claim without lines");
    ServerFixture f;
    SeedClaim(f);
    // Removes both seeded lines, leaving the header without any detail rows.
    f.Branch("DELETE FROM STKDocDet");
    const auto id = f.AddTrigger("STKIBC", {{"DocNo", "7"}});
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id), "NO STKDocDet Record Found");
    // The refusal happens before anything is written, so HQ has neither a header nor a trigger.
    EXPECT_EQ(f.HqCount("STKDocHdr"), 0);
    EXPECT_EQ(f.HqCount("SvrTrig"), 0);
  }
  {
    SCOPED_TRACE("no claim at the branch");
    ServerFixture f;
    // Nothing is seeded, so the branch has no header for DocNo 7.
    const auto id = f.AddTrigger("STKIBC", {{"DocNo", "7"}});
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    // This message spells the table as "StkDocHDR", unlike the other messages, and is compared
    // exactly.
    EXPECT_EQ(f.Message(id), "NO StkDocHDR Record Found");
  }
  // text3 is the raising branch named in the acceptance trigger; hq is SQL run at HQ after the
  // claim was raised and before it is accepted (left empty to change nothing); message is the
  // expected start of the refusal text.
  struct Case {
    std::string name, text3, hq, message;
  };
  // In the last case STKDocDet is replaced by a plain SQLite view over the renamed table: reads
  // still find the lines, but SQLite refuses writes to a view, so the closing batch fails
  // part-way.
  const Case cases[] = {
      {"the raising branch holds no such claim", "003", "", "NO Raised Claim STKDocHdr Record Found"},
      {"the raised claim lost its lines", "001", "DELETE FROM STKDocDet WHERE Branch = '001'",
       "NO Raised Claim STKDocDet Record Found"},
      {"the accepting copy lost its lines", "001", "DELETE FROM STKDocDet WHERE Branch = '002'",
       "NO STKDocDet Record Found"},
      {"the batch fails", "001",
       "ALTER TABLE STKDocDet RENAME TO STKDocDetHeld; CREATE VIEW STKDocDet AS SELECT * FROM STKDocDetHeld",
       "[SysSTKIBB - stkibb_Process] Error Closing the Claim - "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    SeedClaim(f);
    f.AddTrigger("STKIBC", {{"DocNo", "7"}});
    f.RunCycle();
    // An empty hq string skips the HQ change entirely.
    if (!c.hq.empty()) f.Hq(c.hq);
    SecondBranch b(f, "002");
    const auto id = b.AddTrigger("STKIBB", {{"DocNo", "7"}, {"Text3", c.text3}});
    b.RunCycle();
    EXPECT_EQ(b.Status(id), "5");
    // Only the prefix is compared, because the batch failure appends the database error after the
    // dash.
    EXPECT_EQ(b.Message(id).substr(0, c.message.size()), c.message);
    // Every refusal leaves both headers as the raise wrote them: "1" for the raised claim and "2"
    // for the copy.
    EXPECT_EQ(f.HqRows("SELECT Branch, Status FROM STKDocHdr ORDER BY RecID"), (Rows{{"001", "1"}, {"002", "2"}}));
    // No STKIBB trigger is passed on to the raising branch.
    EXPECT_EQ(f.HqCount("SvrTrig", "TxTp = 'STKIBB'"), 0);
  }
}

// Branch 001's claim 7 against 002 leaves HQ a copy under 002 for 002 to
// accept. Branch 002 numbers its own claims, and raises its claim 7 against
// 003: that claim is not the copy of 001's, and reaches HQ and 003.
TEST(TransferClaim, ABranchsOwnClaimIsNotTheCopyOfAClaimRaisedAgainstIt) {
  // Branch 002 reuses DocNo 7 for its own claim, so the claims can only be told apart by the
  // branch that raised them.
  ServerFixture f;
  SeedClaim(f);
  const auto first = f.AddTrigger("STKIBC", {{"DocNo", "7"}});
  f.RunCycle();
  // ASSERT stops the test here, because every later step relies on the first claim being at HQ.
  ASSERT_EQ(f.Status(first), "9");

  SecondBranch b(f, "002");
  // Written straight into 002's own database: claim 7 against 003, reference "IBT 80", with one
  // BOLT line.
  b.Exec(
      "INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, TranDate, Reference, Details, FromBranch, ToBranch, Status) "
      "VALUES ('01','002','STKIBC',7,'2024/03/04','IBT 80','Damaged','003','003','1');"
      "INSERT INTO STKDocDet (CO, Branch, TxTp, DocNo, LineNo, StockCode, Quantity, LinkQty, Status) "
      "VALUES ('01','002','STKIBC',7,1,'BOLT',5,5,'1')");
  const auto own = b.AddTrigger("STKIBC", {{"DocNo", "7"}});
  b.RunCycle();
  EXPECT_EQ(b.Status(own), "9");
  EXPECT_EQ(b.Message(own), "IBT Claim Generated");
  // RecID order shows two pairs: 001's raised claim with its "2" copy under 002, then 002's raised
  // claim with its "2" copy under 003.
  EXPECT_EQ(f.HqRows("SELECT Branch, Status, Reference, ToBranch FROM STKDocHdr ORDER BY RecID"),
            (Rows{{"001", "1", "IBT 61", "002"},
                  {"002", "2", "IBT 61", "002"},
                  {"002", "1", "IBT 80", "003"},
                  {"003", "2", "IBT 80", "003"}}));
  // The BOLT line appears once under the raising branch 002 and once under the copy for 003.
  EXPECT_EQ(f.HqRows("SELECT Branch, StockCode FROM STKDocDet WHERE StockCode = 'BOLT' ORDER BY RecID"),
            (Rows{{"002", "BOLT"}, {"003", "BOLT"}}));
  // One trigger for each claim, each addressed to the branch the claim was raised against.
  EXPECT_EQ(f.HqRows("SELECT Branch, TxTp, DocNo FROM SvrTrig ORDER BY RecID"),
            (Rows{{"002", "STKIBC", "7"}, {"003", "STKIBC", "7"}}));

  // Each claim sent again is still known as raised, and nothing is written twice.
  qtest::ExpectRedeliveryChangesNothingAt(f, own, {}, b.path, [&] { b.RunCycle(); });
  EXPECT_EQ(b.Message(own), "STKDocHdr Already Exists - Claim Already Processed Successfully");
  qtest::ExpectRedeliveryChangesNothing(f, first);
  EXPECT_EQ(f.Message(first), "STKDocHdr Already Exists - Claim Already Processed Successfully");

  // 003 accepts 002's claim, 002 accepts 001's: each closes its own pair.
  SecondBranch c(f, "003");
  // Text3 "002" selects 002's claim, not 001's, although both carry DocNo 7.
  const auto acceptOwn = c.AddTrigger("STKIBB", {{"DocNo", "7"}, {"Text3", "002"}});
  c.RunCycle();
  EXPECT_EQ(c.Status(acceptOwn), "9");
  // Only the IBT 80 pair is closed; 001's claim and its copy under 002 keep "1" and "2".
  EXPECT_EQ(f.HqRows("SELECT Branch, Status, Reference FROM STKDocHdr ORDER BY RecID"),
            (Rows{{"001", "1", "IBT 61"}, {"002", "2", "IBT 61"}, {"002", "9", "IBT 80"}, {"003", "9", "IBT 80"}}));
  const auto acceptFirst = b.AddTrigger("STKIBB", {{"DocNo", "7"}, {"Text3", "001"}});
  b.RunCycle();
  EXPECT_EQ(b.Status(acceptFirst), "9");
  // After 002 accepts 001's claim as well, all four headers read "9".
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Status, '') FROM STKDocHdr"), "9999");
}
