#pragma once
// The date by which a creditor document is to be paid, from its date and the
// creditor's payment terms.
#include <string>

#include "shell/SvrContext.h"

namespace SysCRDPayDueDate {

struct DueDateInput {
  std::string DocDate;  // "yyyy/mm/dd"
  std::string Account;  // the creditor, under the creditor-sharing branch
  std::string Result;   // the due date, "yyyy/mm/dd"; empty when it cannot be computed
  std::string Message;  // why not, for the log (it does not reach the trigger)
};

// False, with an empty result, when the creditor or its terms cannot be read
// or the document date is not a valid date.
bool cpd_CalcPaymentDueDate(qshell::SvrContext& ctx, DueDateInput& input);

}  // namespace SysCRDPayDueDate
