/*
 * Checks one allocation between two debtor documents and builds two INSERTs into DebTxanDetail.
 * The second INSERT comes from a copy made after the stamps are filled, so both rows share the
 * same stamps, amounts and dates.
 */
#include "records/vtDebTxanDetail.h"

#include <utility>

#include "platform/Clock.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TDebTxanDetail, QREC_TDEBTXANDETAIL_COLUMNS)

void TDebTxanDetail::Prepare() { ResetColumns(); }

std::string TDebTxanDetail::GenerateSQL() {
  Begin();
  Checks checks(Order::LastFailure);
  checks.Blank(CO, "1", "Company Code is Blank");
  checks.Blank(Branch, "2", "Branch Code is Blank");
  checks.Blank(Account, "3", "Debtor Account Code is Blank");
  checks.Blank(SourceDocNo, "4", "Source Document Number is Blank");
  checks.Blank(SourceTxTp, "5", "Source Txan Type is Blank");
  checks.Blank(DocNo, "6", "Document Number is Blank");
  checks.Blank(TxTp, "7", "Transaction Type is Blank");
  checks.Zero(Amount, "8", "Allocation Amount is Zero");
  const qplat::DateTime now = qplat::Clock::Instance().Now();
  if (qplat::Trim(DTODate).empty()) DTODate = now.DateText();
  if (qplat::Trim(DTOTime).empty()) DTOTime = now.TimeText();
  if (qplat::Trim(DTOUser).empty()) DTOUser = "SYSTEM";
  if (qplat::Trim(DTOMacID).empty()) DTOMacID = "00000000";
  if (checks.Failed()) return Fail(checks);

  // The mirror is the same allocation seen from the other document: source
  // and target swapped, the other side, the amounts with the same sign.
  TDebTxanDetail mirror = *this;
  // The swap makes the mirror's source the original's target, so each document finds the link
  // under its own number.
  std::swap(mirror.SourceTxTp, mirror.TxTp);
  std::swap(mirror.SourceDocNo, mirror.DocNo);
  // A "C" becomes "D"; any other value, including "D" or a blank, becomes "C".
  mirror.DrCr = DrCr == "C" ? "D" : "C";
  return Succeed(InsertSQL("DebTxanDetail") + ";\r\n" + mirror.InsertSQL("DebTxanDetail") + ";");
}

}  // namespace qrec
