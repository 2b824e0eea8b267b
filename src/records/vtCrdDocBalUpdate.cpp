#include "records/vtCrdDocBalUpdate.h"

#include "db/DbError.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TCrdDocBalUpdate, QREC_TCRDDOCBALUPDATE_COLUMNS)

void TCrdDocBalUpdate::Prepare() {
  ResetColumns();
  zRecID = 0;
}

std::string TCrdDocBalUpdate::GenerateSQL() {
  Begin();
  Checks checks(Order::LastFailure);
  checks.Blank(CO, "1", "Company Code is Blank");
  checks.Blank(Branch, "2", "Branch Code is Blank");
  checks.Blank(Account, "3", "Account Code is Blank");
  checks.Blank(TxTp, "4", "Transaction Type is Blank");
  checks.Zero(UpdateAmount, "5", "Amount is Zero");
  checks.Blank(DocNo, "6", "Document Number is Blank");
  checks.Blank(DTODate, "96", "TimeStamp Date is Blank");
  checks.Blank(DTOTime, "97", "TimeStamp Time is Blank");
  checks.Blank(DTOUser, "98", "TimeStamp User Code Blank");
  checks.Blank(DTOMacID, "99", "TimeStamp MacID is Blank");
  if (checks.Failed()) return Fail(checks);

  zRecID = 0;
  try {
    const qdb::ResultSet rs = zDatabase->Query("SELECT RECID, PaidAmount, Balance FROM CRDTXANS" +
                                               std::string(" WHERE CO = ") + Value("CO") + " AND Branch = " +
                                               Value("Branch") + " AND Account = " + Value("Account") +
                                               " AND TxTp = " + Value("TxTp") + " AND DocNo = " + Value("DocNo"));
    if (rs.Eof()) return Fail("99", "Source Document not found : " + TxTp + "/" + DocNo);
    zRecID = rs.FieldByName("RecID").AsInteger();
  } catch (const qdb::DbError& e) {
    return Fail("99", std::string("SQL Error reading Table : CRDTXANS : ") + e.what());
  }

  // The settlement is written as a change, not as amounts computed from the
  // row read above: a second settlement of the document built before the
  // first one's batch ran, or by another server process, would otherwise
  // overwrite it. The age buckets are left as they are.
  return Succeed("UPDATE CRDTXANS SET " +
                 Assignments({{"[Balance] = [Balance] - ", "UpdateAmount"},
                              {"[PaidAmount] = [PaidAmount] + ", "UpdateAmount"},
                              "DTODate",
                              "DTOTime",
                              "DTOUser",
                              "DTOMacID"}) +
                 " WHERE [RecID] = " + qplat::QI(zRecID));
}

}  // namespace qrec
