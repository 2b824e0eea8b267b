// Two branches that keep their creditors under one creditor branch ("000")
// number their own documents: each sends a document of the same number for
// the same creditor. Both are posted at HQ, and each sent again changes
// nothing.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/Formats.h"
#include "support/SecondBranch.h"
#include "support/ServerFixture.h"

using qplat::Q;
using qtest::ServerFixture;

namespace {

using Seed = std::function<void(const std::string& branch, const std::function<void(const std::string&)>& exec)>;

// A posted claim 77 of SUP1 as the branch holds it: header, line, creditor
// transaction with its allocation, stock movement and ledger lines. The
// branches' own ledger series meet at trace 555.
void PostedClaim(const std::string& br, const std::function<void(const std::string&)>& exec) {
  // Each branch's rows differ only by br. The transaction number is "9" followed by the branch
  // code (9001 for "001"), the stock movement is filed under the branch itself rather than "000",
  // and both ledger lines carry br as SourceBranch. HQ can therefore tell the two copies of claim
  // 77 apart only by source branch.
  exec("INSERT INTO CRDClaimHdr (CO, Branch, Account, SourceBranch, ClaimNo, ClaimDate, Notes, PostDate, TotalIncl) "
       "VALUES ('01','000','SUP1'," + Q(br) + ",77,'2024/03/06','claim of " + br + "','2024/03/06',115);"
       "INSERT INTO CRDClaimDetl (CO, Branch, Account, SourceBranch, ClaimNo, StockCode, Quantity, TotalIncl) VALUES "
       "('01','000','SUP1'," + Q(br) + ",77,'ITEM1',1,115);"
       "INSERT INTO CRDTXANS (CO, Branch, Account, SourceBranch, TxNo, TranDate, TxTp, DocNo, AP, Amount, DrCr, "
       "Balance, Gltrace) VALUES ('01','000','SUP1'," + Q(br) + ",9" + br + ",'2024/03/06','CRDCLM','77',100,115,'D',"
       "115,555);"
       "INSERT INTO CrdTxanDetails (CO, Branch, Account, SourceBranch, SourceTxTp, SourceDocNo, TranDate, TxNo, TxTp, "
       "DocNo, Amount, DrCr) VALUES ('01','000','SUP1'," + Q(br) + ",'CRDINV','INV9','2024/03/06',9" + br +
       ",'CRDCLM','77',115,'D');"
       "INSERT INTO STKTxan (CO, Branch, StockCode, TxTp, TranDate, AP, DocNo, Qty) VALUES ('01'," + Q(br) +
       ",'ITEM1','STKCPV','2024/03/06',100,'77',-1);"
       "INSERT INTO GLGAccTxans (CO, GLAccNo, GLTrace, AP, TranDate, TxTp, Amount, DrCr, SourceBranch) VALUES "
       "('01',2000,555,100,'2024/03/06','CRDCLI',115,'D'," + Q(br) + "),('01',1400,555,100,'2024/03/06','CRDCLI',115,"
       "'C'," + Q(br) + ")");
}

// An unposted claim 78 with a header and one line. It has no creditor transaction, stock movement
// or ledger lines, so only the claim tables reach HQ.
void Claim(const std::string& br, const std::function<void(const std::string&)>& exec) {
  exec("INSERT INTO CRDClaimHdr (CO, Branch, Account, SourceBranch, ClaimNo, Notes, TotalIncl) VALUES "
       "('01','000','SUP1'," + Q(br) + ",78,'claim of " + br + "',23);"
       "INSERT INTO CRDClaimDetl (CO, Branch, Account, SourceBranch, ClaimNo, StockCode, TotalIncl) VALUES "
       "('01','000','SUP1'," + Q(br) + ",78,'ITEM2',23)");
}

// A cash-office payout SP1 to creditor SUP1, which is named in SAPGLAcNo. paymentRows expects HQ
// to hold it as a CRDPMC creditor transaction whose BaseDocType is COF.
void CashOfficePayout(const std::string& br, const std::function<void(const std::string&)>& exec) {
  exec("INSERT INTO POSCOFPayOuts (CO, Branch, COFTillNo, DocNo, TxTp, PayoutCode, PayDate, Details, Amount, GLAcNo, "
       "SAPGLAcNo, DTODate, DTOTime, DTOUser, DTOMacID) VALUES ('01'," + Q(br) + ",'C1','SP1','POSCOP','PURCH',"
       "'2024/03/06','paid by " + br + "',40,'SUPPAY','SUP1','2024/03/06','15:00:00','CASHIER','COFMAC')");
}

// The till counterpart of CashOfficePayout, with the same document number SP1 and amount. HQ is
// expected to record it with BaseDocType TIL.
void TillPayout(const std::string& br, const std::function<void(const std::string&)>& exec) {
  exec("INSERT INTO POSPayOuts (CO, Branch, TillNo, CashupNo, DocNo, TxTp, PayoutCode, PayDate, Details, Amount, "
       "GLAcNo, SAPGLAcNo, DTODate, DTOTime, DTOUser, DTOMacID) VALUES ('01'," + Q(br) + ",'T1',4,'SP1','POSCOP',"
       "'CRDPMC','2024/03/06','paid by " + br + "',40,'SUPPAY','SUP1','2024/03/06','15:00:01','CASHIER','TILLMAC')");
}

}  // namespace

TEST(SharedCreditorNumbers, EachBranchsDocumentIsPostedOnce) {
  struct Case {
    const char* name;
    Seed seed;
    const char* txTp;
    std::map<std::string, std::string> trigger;
    const char* rows;  // what HQ holds of the number, per branch
    // Optional SQL run at HQ before either branch is seeded. Only the earlier-copy case sets it.
    const char* hqBefore = "";
  };
  // Each set of rows the documents reach HQ as, by source branch.
  const std::string claimRows =
      "SELECT (SELECT group_concat(SourceBranch || ':' || Notes, ',') FROM (SELECT * FROM CRDClaimHdr ORDER BY "
      "SourceBranch)) || ' / ' || (SELECT group_concat(SourceBranch, ',') FROM (SELECT * FROM CRDClaimDetl ORDER BY "
      "SourceBranch))";
  // Extends claimRows with every table a posted claim touches. For example, the expected tail
  // "001:C,001:D,002:C,002:D" shows both branches' ledger pairs at trace 555 kept side by side,
  // rather than one replacing the other.
  const std::string postedRows =
      claimRows + " || ' / ' || (SELECT group_concat(SourceBranch || ':' || TxNo, ',') FROM (SELECT * FROM CRDTXANS "
                  "ORDER BY SourceBranch)) || ' / ' || (SELECT group_concat(SourceBranch, ',') FROM (SELECT * FROM "
                  "CrdTxanDetails ORDER BY SourceBranch)) || ' / ' || (SELECT group_concat(Branch, ',') FROM (SELECT "
                  "* FROM STKTxan ORDER BY Branch)) || ' / ' || (SELECT group_concat(SourceBranch || ':' || DrCr, ',') "
                  "FROM (SELECT * FROM GLGAccTxans ORDER BY SourceBranch, DrCr))";
  // Reads only the CRDPMC rows for SP1. It lists source branch, details and base document type, so
  // the two branches' payouts can be told apart.
  const std::string paymentRows =
      "SELECT group_concat(SourceBranch || ':' || Details || ':' || BaseDocType, ',') FROM (SELECT * FROM CRDTXANS "
      "WHERE TxTp = 'CRDPMC' AND DocNo = 'SP1' ORDER BY SourceBranch)";
  const Case cases[] = {
      {"posted claim", PostedClaim, "CRDCLI", {{"Account", "SUP1"}, {"DocNo", "77"}, {"Text1", "555"}},
       "001:claim of 001,002:claim of 002 / 001,002 / 001:9001,002:9002 / 001,002 / 001,002 / "
       "001:C,001:D,002:C,002:D"},
      {"claim", Claim, "CRDCLM", {{"Account", "SUP1"}, {"DocNo", "78"}},
       "001:claim of 001,002:claim of 002 / 001,002"},
      // Copied before lines took their header's source branch: 001's sent
      // again replaces its line, not 002's.
      {"claim HQ holds from an earlier copy", Claim, "CRDCLM", {{"Account", "SUP1"}, {"DocNo", "78"}},
       "001:claim of 001,002:claim of 002 / 001,002",
       "INSERT INTO CRDClaimHdr (CO, Branch, Account, SourceBranch, ClaimNo, Notes) VALUES "
       "('01','000','SUP1','001',78,'claim of 001');"
       "INSERT INTO CRDClaimDetl (CO, Branch, Account, ClaimNo, StockCode) VALUES ('01','000','SUP1',78,'ITEM2')"},
      {"cash-office supplier payment", CashOfficePayout, "POSCSP",
       {{"Account", "SUP1"}, {"DocNo", "SP1"}, {"Description1", "2024/03/06"}},
       "001:paid by 001:COF,002:paid by 002:COF"},
      {"till supplier payment", TillPayout, "POSTSP",
       {{"Account", "SUP1"}, {"DocNo", "SP1"}, {"Description1", "2024/03/06"}},
       "001:paid by 001:TIL,002:paid by 002:TIL"},
  };
  // Every case gets a fresh fixture and second branch, so no HQ rows carry over between cases.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    qtest::SecondBranch b(f, "002");
    // Creditors of both branches are kept under branch "000", and that branch's CRD TXNO counter
    // starts at 300.
    f.Hq("UPDATE SysBrShare SET SHCRD = '000';"
         "INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01','000','CRD','TXNO',300)");
    f.ctx.ParamTables.par_CO[20] = "N";
    if (*c.hqBefore) f.Hq(c.hqBefore);
    // The same seed runs on each branch's own database, so both send a document of the same number
    // for the same creditor. Only the branch code inside the rows differs.
    c.seed("001", [&f](const std::string& sql) { f.Branch(sql); });
    c.seed("002", [&b](const std::string& sql) { b.Exec(sql); });
    // CRDCLI picks the posted-claim query and CRDCLM the claim query. Anything else, meaning the
    // two payout types, picks the payment query.
    const std::string rows =
        std::string(c.txTp) == "CRDCLI" ? postedRows : std::string(c.txTp) == "CRDCLM" ? claimRows : paymentRows;

    // 001 delivers first. 002's same-numbered document arrives only afterwards, so the check below
    // catches a later delivery overwriting or merging into the earlier one.
    const auto first = f.AddTrigger(c.txTp, c.trigger);
    f.RunCycle();
    // ASSERT ends this case at once if the trigger did not finish with status "9", and prints the
    // trigger's message.
    ASSERT_EQ(f.Status(first), "9") << f.Message(first);
    const auto second = b.AddTrigger(c.txTp, c.trigger);
    b.RunCycle();
    ASSERT_EQ(b.Status(second), "9") << b.Message(second);
    // Both branches' rows must be present, each exactly once and under its own source branch.
    EXPECT_EQ(f.HqScalar(rows), c.rows);

    // These columns may change on redelivery because their rows are rewritten: claim lines and
    // creditor balances get new RecIDs. Every other column must match.
    const std::set<std::string> replaced = {"CRDClaimDetl.RecID", "CRDBalances.RecID"};
    qtest::ExpectRedeliveryChangesNothing(f, first, replaced);
    // 002's redelivery runs against its own database path and is processed by b's cycle, not f's.
    qtest::ExpectRedeliveryChangesNothingAt(f, second, replaced, b.path, [&b] { b.RunCycle(); });
    // Re-checked after both redeliveries: neither replay may remove or duplicate the other
    // branch's rows.
    EXPECT_EQ(f.HqScalar(rows), c.rows);
  }
}

// A claim's lines are its header's, whatever source branch the branch left on
// them: each delivery leaves exactly the branch's current lines, once, under
// the header's source branch, and another branch's claim of the number and
// creditor keeps its own. Lines an earlier copy wrote without a source branch
// belong to the claim whose header HQ held first.
TEST(SharedCreditorNumbers, AClaimsLinesAreItsHeadersOnceWhateverSourceBranchTheyCarry) {
  struct Step {
    const char* branch;  // whose server delivers
    const char* txTp;
    const char* lines;   // HQ's lines of claim 79 afterwards, source:item
  };
  struct Case {
    const char* name;
    const char* hqBefore;
    std::vector<Step> steps;
  };
  // Expected once 001 has delivered. All three of 001's lines sit under 001, though they carried
  // "002", "" and "003". 002's two lines sit under 002, one of which carried no branch.
  const char* both = "001:ITEM1,001:ITEM2,001:ITEM3,002:ITEM8,002:ITEM9";
  // Expected while only 002 has delivered.
  const char* theirs = "002:ITEM8,002:ITEM9";
  const Case cases[] = {
      {"claim uploads", "",
       {{"002", "CRDCLM", theirs},
        {"001", "CRDCLM", both},
        {"001", "CRDCLM", both},
        {"001", "CRDCLM", both},
        {"002", "CRDCLM", both}}},
      {"posted claim after its upload", "",
       {{"002", "CRDCLM", theirs},
        {"001", "CRDCLM", both},
        {"001", "CRDCLI", both},
        {"001", "CRDCLI", both},
        {"002", "CRDCLM", both}}},
      {"posted claim first", "",
       {{"002", "CRDCLM", theirs},
        {"001", "CRDCLI", both},
        {"001", "CRDCLM", both},
        {"001", "CRDCLM", both}}},
      // 001's claim copied before lines took their header's source branch,
      // then 002's claim of the number: 002's deliveries leave 001's line.
      {"an earlier copy's line without a source branch",
       "INSERT INTO CRDClaimHdr (CO, Branch, Account, SourceBranch, ClaimNo) VALUES ('01','000','SUP1','001',79);"
       "INSERT INTO CRDClaimDetl (CO, Branch, Account, ClaimNo, StockCode) VALUES ('01','000','SUP1',79,'ITEM2')",
       {{"002", "CRDCLM", ":ITEM2,002:ITEM8,002:ITEM9"},
        {"002", "CRDCLM", ":ITEM2,002:ITEM8,002:ITEM9"},
        {"001", "CRDCLM", both},
        {"001", "CRDCLI", both},
        {"001", "CRDCLM", both}}},
  };
  // Lines are listed as source:item, sorted by source and then item. In the earlier-copy case, the
  // line with no source branch shows as ":ITEM2" and stays through 002's deliveries until 001's
  // delivery replaces it.
  const std::string lines =
      "SELECT group_concat(SourceBranch || ':' || StockCode, ',') FROM (SELECT * FROM CRDClaimDetl WHERE ClaimNo = 79 "
      "ORDER BY SourceBranch, StockCode)";
  // Both headers of claim 79 must survive every sequence of steps. This is checked once the steps
  // are done.
  const std::string headers =
      "SELECT group_concat(SourceBranch, ',') FROM (SELECT * FROM CRDClaimHdr WHERE ClaimNo = 79 ORDER BY "
      "SourceBranch)";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    qtest::SecondBranch b(f, "002");
    f.Hq("UPDATE SysBrShare SET SHCRD = '000'");
    if (*c.hqBefore) f.Hq(c.hqBefore);
    // 001's lines name another branch, none, and a branch that does not share.
    f.Branch("INSERT INTO CRDClaimHdr (CO, Branch, Account, SourceBranch, ClaimNo, PostDate) VALUES "
             "('01','000','SUP1','001',79,'2024/03/06');"
             "INSERT INTO CRDClaimDetl (CO, Branch, Account, SourceBranch, ClaimNo, StockCode) VALUES "
             "('01','000','SUP1','002',79,'ITEM1'),('01','000','SUP1','',79,'ITEM2'),"
             "('01','000','SUP1','003',79,'ITEM3');"
             "INSERT INTO CRDTXANS (CO, Branch, Account, SourceBranch, TxNo, TranDate, TxTp, DocNo, AP, Amount, "
             "DrCr) VALUES ('01','000','SUP1','001',9001,'2024/03/06','CRDCLM','79',100,23,'D')");
    // 002's copy of claim 79 has no PostDate and no creditor transaction, so only 001 ever posts
    // the claim (see the count at the end).
    b.Exec("INSERT INTO CRDClaimHdr (CO, Branch, Account, SourceBranch, ClaimNo) VALUES ('01','000','SUP1','002',79);"
           "INSERT INTO CRDClaimDetl (CO, Branch, Account, SourceBranch, ClaimNo, StockCode) VALUES "
           "('01','000','SUP1','002',79,'ITEM8'),('01','000','SUP1','',79,'ITEM9')");
    // Both branches send the same trigger. Text1 is "0" here, whereas the posted-claim case of the
    // first test passes the ledger trace 555.
    const std::map<std::string, std::string> trigger = {{"Account", "SUP1"}, {"DocNo", "79"}, {"Text1", "0"}};
    // Holds the id of 001's latest delivery, which is replayed at the end. Every case has at least
    // one 001 step.
    int64_t last = 0;
    for (const auto& step : c.steps) {
      SCOPED_TRACE(std::string(step.branch) + " " + step.txTp);
      // 001's steps go through f's own cycle and 002's through b's. HQ's lines are checked after
      // each step.
      if (std::string(step.branch) == "001") {
        last = f.AddTrigger(step.txTp, trigger);
        f.RunCycle();
        ASSERT_EQ(f.Status(last), "9") << f.Message(last);
      } else {
        const auto id = b.AddTrigger(step.txTp, trigger);
        b.RunCycle();
        ASSERT_EQ(b.Status(id), "9") << b.Message(id);
      }
      EXPECT_EQ(f.HqScalar(lines), step.lines);
    }
    EXPECT_EQ(f.HqScalar(headers), "001,002");
    bool posted = false;
    for (const auto& step : c.steps) posted = posted || std::string(step.txTp) == "CRDCLI";
    // Only 001's seeded transaction 9001 can reach HQ, and only through a CRDCLI delivery. The
    // count is therefore 1 when any step posted and 0 otherwise, and repeated CRDCLI steps must
    // not duplicate it.
    EXPECT_EQ(f.HqCount("CRDTXANS", "DocNo = '79'"), posted ? 1 : 0);
    // Replaying 001's last delivery must leave claim 79's lines exactly as `both`.
    qtest::ExpectRedeliveryChangesNothing(f, last, {"CRDClaimDetl.RecID", "CRDBalances.RecID"});
    EXPECT_EQ(f.HqScalar(lines), both);
  }
}
