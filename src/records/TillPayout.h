#pragma once
// Tills number their own pay-outs: two tills of one branch may each pay out
// document 501 on one day, to one debtor or one creditor. The posting written
// for a pay-out (the refund's debtor transaction, the supplier payment's
// creditor transaction) names where it was paid in BaseDocType ("TIL" a till,
// "COF" the cash office) and the till that numbered it in BaseDocNo, and the
// processors that post such pay-outs read and test them through these
// conditions, so one till's posting never stands for another's pay-out.
#include <string>

namespace qrec {

// The pay-out table's column that names its till: "COFTillNo" for the cash
// office ("COF"), "TillNo" for a till.
const char* PayoutTillColumn(const std::string& baseDocType);

// " AND [TillNo] = 'T02'": the pay-out of the till the trigger names. Empty
// when the trigger names none: every till's pay-out of the number is read,
// and the first that HQ has not posted is the one posted.
std::string TriggerTillCondition(const std::string& baseDocType, const std::string& triggerTill);

// "([BaseDocType] = 'TIL' AND [BaseDocNo] IN ('T02',''))": the posting of
// the pay-out that till numbered. A posting written before postings named
// their till (BaseDocNo blank) still counts for the pay-out of any till.
std::string PostedForTill(const std::string& baseDocType, const std::string& till);

}  // namespace qrec
