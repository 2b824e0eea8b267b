#pragma once
// The two steps the laybye refunds and the payment reversal share: the copy
// of the branch's document to HQ and the debtor rows that debit it.
#include <cstdint>
#include <string>

#include "db/ResultSet.h"
#include "shell/SvrContext.h"

namespace LaybyeRefund {

// The current row of `doc` through TDocHeader, filed under SHDEB; the
// branch's processing columns (end of day, supervisor, server and scan
// stamps, manual totals, in-use flags, origin) keep the record's defaults.
// A document HQ already holds is refused (code 98). Refused: dialog "LBR-008"
// "Error Writing DocHeader : " and the record's result, false with the result
// in `error`.
bool AddRefundDocument(qshell::SvrContext& ctx, const qdb::ResultSet& doc, std::string& error,
                       const std::string& prgName);

// The refund's debtor rows: "DEBPMR" "D" for the document's TotalIncl and,
// when Levy > 0, a second row for the levy.
struct DebtorRows {
  std::string Details;  // of the first row
  double Levy = 0;      // 0: no levy row
  std::string LevyDetails = "PAYMENT REFUND LEVY";
  std::string LevyDialogCode = "LBR-011";
  int32_t GLTrace = 0;
};
bool AddRefundDebtorRows(qshell::SvrContext& ctx, const qdb::ResultSet& doc, const DebtorRows& rows,
                         std::string& error, const std::string& prgName);

}  // namespace LaybyeRefund
