/*
 * Works out a transfer request's header status from its lines and writes it at HQ. RequestStatus
 * folds (asked, transferred) pairs into a status with no database access. UpdateRequestStatus
 * reads those pairs and writes the status in one transaction.
 */
#include "stockdocs/StkRequestRule.h"

#include <algorithm>
#include <cmath>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace StkRequestRule {

using qplat::Q;

namespace {

// The tolerance scales with the smaller magnitude but never drops below 1e-12. For 1000 against
// 1000.0000000001 it is 1e-9, so the two count as equal. Near zero it stays at 1e-12.
bool SameQuantity(double a, double b) {
  const double tolerance = std::max(1e-12, 1e-12 * std::min(std::fabs(a), std::fabs(b)));
  return std::fabs(a - b) <= tolerance;
}

}  // namespace

std::string RequestStatus(const std::vector<std::pair<double, double>>& lines) {
  std::string status = "O";
  // Returning on the first short line makes "P" win over everything. For example, (5,5),(3,2)
  // becomes "C" and then "P". A lone (5,6) leaves "O", and an empty list gives "O".
  for (const auto& [quantity, transferred] : lines) {
    if (SameQuantity(quantity, transferred))
      status = "C";
    else if (quantity > transferred)
      return "P";
  }
  return status;
}

bool UpdateRequestStatus(qshell::SvrContext& ctx, const std::string& branch, const std::string& txTp, int64_t reqNo,
                         const std::string& unit, const std::string& routine) {
  const std::string keys = " WHERE [CO] = " + Q(ctx.CO) + "   AND [Branch] = " + Q(branch) +
                           "   AND [TxTp] = " + Q(txTp) + "   AND [IBRReqNo] = " + qplat::QI(reqNo);
  std::vector<std::pair<double, double>> lines;
  // The lines are read in the transaction that writes the status: another
  // transfer's increments cannot land between the two and be overwritten by
  // a status of older figures.
  qshell::HqTransaction tx(ctx);
  auto read = qshell::pk_ReadHQ(ctx, "SELECT [Quantity], [IBTQty] FROM STKIBTReqDetl WITH (NOLOCK)" + keys);
  if (!read.ok) {
    qshell::pk_ShowTableError(ctx, "STKIBTReqDetl", read.error, unit, routine);
    return false;
  }
  try {
    auto& rs = read.rows;
    for (; !rs.Eof(); rs.Next()) lines.emplace_back(rs["Quantity"].AsFloat(), rs["IBTQty"].AsFloat());
  } catch (const qdb::DbError& e) {
    qshell::sg_ShowError(ctx, "999999", std::string("SQL Error on Table: STKIBTReqDetl :-") + "\r" + e.what(), unit,
                         routine);
    return false;
  }
  if (lines.empty()) return false;
  qshell::sg_AddSQL2(ctx, "UPDATE STKIBTReqHdr SET [Status] = " + Q(RequestStatus(lines)) + keys, "NEW");
  return qshell::sg_ExecSQL2(ctx) && tx.Commit();
}

}  // namespace StkRequestRule
