#pragma once
// Tills number their own pay-outs: two tills of one branch may each pay out
// document 501 on one day, to one debtor or one creditor. The posting written
// for a pay-out (the refund's debtor transaction, the supplier payment's
// creditor transaction) names where it was paid in BaseDocType ("TIL" a till,
// "COF" the cash office) and the till that numbered it in BaseDocNo, and the
// processors that post such pay-outs read and test them through these
// conditions, so one till's posting never stands for another's pay-out.
//
// The cash office numbers its pay-outs as one office, whichever of its tills
// paid: its pay-out is known by number, pay date and pay-out code alone, and
// the branch may move it to another of its tills after HQ has posted it. None
// of these conditions names the cash office's till, so a pay-out sent again
// from another till is still known as posted.
#include <string>

namespace qrec {

// The pay-out table's column that names its till: "COFTillNo" for the cash
// office ("COF"), "TillNo" for a till. The posting records it; only a till's
// is asked for.
const char* PayoutTillColumn(const std::string& baseDocType);

// " AND [TillNo] = 'T02'": the pay-out of the till the trigger names. Empty
// when the trigger names none, and for the cash office: every pay-out of the
// number is read, and the first that HQ has not posted is the one posted.
std::string TriggerTillCondition(const std::string& baseDocType, const std::string& triggerTill);

// " AND [TillNo] = 'T02'": a till's pay-out row of that till, the till blank
// or not. Empty for the cash office.
std::string PayoutOfTill(const std::string& baseDocType, const std::string& till);

// "([BaseDocType] = 'TIL' AND [BaseDocNo] IN ('T02',''))": the posting of
// the pay-out that till numbered. A posting written before postings named
// their till (BaseDocNo blank) still counts for the pay-out of any till. The
// cash office's posting is known by its series alone: "[BaseDocType] = 'COF'".
std::string PostedForTill(const std::string& baseDocType, const std::string& till);

}  // namespace qrec
