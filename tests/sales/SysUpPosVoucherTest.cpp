// POS voucher upload end to end: the voucher row, its "POSVSA" sale and the
// debtor's aged balance at HQ.
#include <gtest/gtest.h>

#include "support/CrashAtCommit.h"
#include "support/ServerFixture.h"

using qtest::ServerFixture;

namespace {

// Seeds voucher V1 and its sale S55 in DEBTxan, whose TxTp matches the voucher's VoucherTxTp and
// whose Reference is the voucher number. saleAmount sets only the sale's Amount, so 0 drives the
// refused-sale case.
void SeedVoucher(ServerFixture& f, double saleAmount = 100) {
  f.Branch("INSERT INTO POSVouchers (CO, VoucherBranch, Voucherno, VoucherType, Datecreated, Amount, Vat, "
           "VoucherTxTp, Status, Account, Name, CashUpNo, Handlingfee, DTODate, DTOUser) VALUES "
           "('01','001','V1','GIFT','2024/03/07',100,13.04,'POSVSA','A','ACC1','D''Souza',3,2.5,'2024/03/07','TILL')");
  f.Branch("INSERT INTO DEBTxan (CO, Branch, DebtorType, Account, SourceBranch, TranDate, AP, DocType, DocNo, TxTp, "
           "Reference, Details, Amount, DrCr, Balance, PaidAmount, DCurr, DTODate, DTOTime, DTOUser, DTOMacID, "
           "VATAmount) VALUES ('01','001','D','ACC1','001','2024/03/07',100,'I','S55','POSVSA','V1','Voucher sale'," +
           std::to_string(saleAmount) + ",'D',100,0,100,'2024/03/07','10:00:00','TILL','AA-BB',13.04)");
}

// DocNo names the voucher, and Text1 names the sale's document number at the branch.
std::map<std::string, std::string> Voucher() { return {{"DocNo", "V1"}, {"Account", "ACC1"}, {"Text1", "S55"}}; }

}  // namespace

TEST(PosVoucher, WritesTheVoucherItsSaleAndTheAgedBalanceOnce) {
  ServerFixture f;
  SeedVoucher(f);
  const auto first = f.AddTrigger("POSVCA", Voucher());
  f.RunCycle();
  EXPECT_EQ(f.Status(first), "9");
  EXPECT_EQ(f.Message(first), "Transaction Successfull");
  EXPECT_EQ(f.HqScalar("SELECT VoucherType || '|' || quote(Amount) || '|' || quote(Vat) || '|' || Status || '|' || "
                       "Name || '|' || CashUpNo || '|' || quote(Handlingfee) || '|' || DTOUser FROM POSVouchers"),
            "GIFT|100.0|13.04|A|D'Souza|3|2.5|TILL");
  // Only the listed columns travel; VATAmount keeps the record's default.
  EXPECT_EQ(f.HqScalar("SELECT CO || '|' || Branch || '|' || Account || '|' || AP || '|' || DocType || '|' || DocNo || "
                       "'|' || TxTp || '|' || quote(Amount) || '|' || DrCr || '|' || quote(DCurr) || '|' || DTOUser || "
                       "'|' || quote(VATAmount) FROM DEBTxan"),
            "01|001|ACC1|100|I|S55|POSVSA|100.0|D|100.0|TILL|0.0");
  // A single sale of 100 gives an aged balance of 100.0 in both DCurr and BCurr.
  EXPECT_EQ(f.HqScalar("SELECT AP || '|' || quote(DCurr) || '|' || quote(BCurr) FROM DEBBalance "
                       "WHERE Account = 'ACC1'"),
            "100|100.0|100.0");
  // DEBBalance.RecID is left out of the comparison, because a balance rebuilt on the second run
  // may get a new RecID.
  qtest::ExpectRedeliveryChangesNothing(f, first, {"DEBBalance.RecID"});
  // The second delivery finds the sale already at HQ and reports it in the message instead of
  // posting it again.
  EXPECT_EQ(f.Message(first), "DEBTxan records already exist!");

  // Again, as an update: the voucher row is rewritten, the sale is not posted twice.
  f.Branch("UPDATE POSVouchers SET Status = 'P', PaidDate = '2024/03/08'");
  // An update trigger rewrites the voucher row, but the sale count stays at 1 and the balance
  // count stays at 1.
  const auto second = f.AddTrigger("POSVCU", Voucher());
  f.RunCycle();
  EXPECT_EQ(f.Status(second), "9");
  EXPECT_EQ(f.Message(second), "DEBTxan records already exist!");
  EXPECT_EQ(f.HqCount("POSVouchers"), 1);
  EXPECT_EQ(f.HqScalar("SELECT Status || '|' || PaidDate FROM POSVouchers"), "P|2024/03/08");
  EXPECT_EQ(f.HqCount("DEBTxan"), 1);
  EXPECT_EQ(f.HqCount("DEBBalance"), 1);
}

// The process died after the sale committed, before the balance was written.
TEST(PosVoucher, ARerunAfterACrashBeforeTheRecalculationRebuildsTheBalance) {
  ServerFixture f;
  SeedVoucher(f);
  const auto id = f.AddTrigger("POSVCA", Voucher());
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "9") << f.Message(id);
  // After a crash between the sale's commit and the balance write, the rerun rebuilds DEBBalance.
  // It still ends 9, because the sale found at HQ is not a failure.
  qtest::ExpectRerunRebuildsBalances(f, id, "DEBBalance");
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "DEBTxan records already exist!");
}

TEST(PosVoucher, FailuresEndFive) {
  struct Case {
    const char* name;
    double saleAmount;
    const char* branchSql;
    const char* hqSql;
    const char* message;  // start of the return message
    // These are the HQ row counts expected after the failure. A sales value of -1 skips that
    // check.
    int vouchers, sales, balances;
  };
  // The counts show that each step commits on its own: a refused sale still leaves the voucher at
  // HQ, and a failed voucher batch still leaves the sale and its balance.
  const std::vector<Case> cases = {
      {"voucher gone", 100, "DELETE FROM POSVouchers", "", "NO POSVouchers Record Found", 0, 0, 0},
      {"no sale at the branch", 100, "UPDATE DEBTxan SET TxTp = 'POSCSH'", "", "NO DEBTxan Record Found", 0, 0, 0},
      {"voucher read fails", 100, "ALTER TABLE POSVouchers RENAME TO Gone", "",
       "[SysUpPosVoucher - sud_ReadSourceRec] Error Reading POSVOUCHERS - ", 0, 0, 0},
      {"sale refused", 0, "", "",
       "[SysUpPosVoucher - sud_Create_DEBTxan] Error Creating DEBTxan - 7 - The Transaction Amount is Zero", 1, 0, 0},
      {"existence test fails", 100, "", "ALTER TABLE DEBTxan RENAME TO DEBTxanOld",
       "[SysUpPosVoucher - sud_UploadPosVoucher] SQL Error Reading DEBTxan - ", 1, -1, 0},
      {"voucher batch fails", 100, "", "ALTER TABLE POSVouchers ADD COLUMN Must TEXT NOT NULL",
       "[SysUpPosVoucher - sud_UploadPosVoucher] Error Writing POSVouchers - ", 0, 1, 1},
      {"aged balance not written", 100, "",
       // readable, not writable
       "ALTER TABLE DEBBalance RENAME TO DEBBalanceRows; CREATE VIEW DEBBalance AS SELECT * FROM DEBBalanceRows",
       "[SysUpPosVoucher - sud_UploadPosVoucher] Error Recalculating DEBBalance - Account ACC1", 1, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    SeedVoucher(f, c.saleAmount);
    if (*c.branchSql) f.Branch(c.branchSql);
    if (*c.hqSql) f.Hq(c.hqSql);
    const auto id = f.AddTrigger("POSVCA", Voucher());
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id).rfind(c.message, 0), 0u) << f.Message(id);
    EXPECT_EQ(f.HqCount("POSVouchers"), c.vouchers);
    // In the case that renames HQ's DEBTxan, no table of that name is left to count, so the check
    // is skipped.
    if (c.sales >= 0) {
      EXPECT_EQ(f.HqCount("DEBTxan"), c.sales);
    }
    EXPECT_EQ(f.HqCount("DEBBalance"), c.balances);
    // A zero amount also reports UI error 100319 from SysUpPosVoucher, and only that one error.
    if (c.saleAmount == 0) {
      ASSERT_EQ(f.ui.errors.size(), 1u);
      EXPECT_EQ(f.ui.errors[0].errorNo, "100319");
      EXPECT_EQ(f.ui.errors[0].prgName, "SysUpPosVoucher");
    }
  }
}

// The server killed after any commit of a voucher (the voucher, its sale,
// the aged-balance rebuild, the write-back): the next delivery leaves HQ and
// the branch as one clean run does, an update of a voucher whose sale HQ
// already holds as well.
TEST(PosVoucher, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  // Both the add and the update are checked. For the update, a POSVCA run first puts the sale at
  // HQ, then the branch marks the voucher paid.
  for (const std::string txTp : {"POSVCA", "POSVCU"}) {
    SCOPED_TRACE(txTp);
    // The lambda builds each fresh fixture and returns the run of the trigger under test, so a
    // crash can be tried at each of its commits.
    qtest::ExpectCompleteAfterACrashAtEveryCommit([&](ServerFixture& f) {
      SeedVoucher(f);
      if (txTp == "POSVCU") {
        f.AddTrigger("POSVCA", Voucher());
        f.RunCycle();
        f.Branch("UPDATE POSVouchers SET Status = 'P', PaidDate = '2024/03/08'");
      }
      return qtest::CrashRun::OwnBranch(f, f.AddTrigger(txTp, Voucher()));
    });
  }
}
