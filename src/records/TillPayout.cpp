#include "records/TillPayout.h"

#include "platform/Formats.h"

namespace qrec {

using qplat::Q;

namespace {

// Whether the series' pay-outs are numbered till by till: the cash office
// numbers its own as one office.
bool NumberedByTill(const std::string& baseDocType) { return baseDocType != "COF"; }

}  // namespace

const char* PayoutTillColumn(const std::string& baseDocType) {
  return baseDocType == "COF" ? "COFTillNo" : "TillNo";
}

std::string TriggerTillCondition(const std::string& baseDocType, const std::string& triggerTill) {
  if (qplat::Trim(triggerTill).empty()) return "";
  return PayoutOfTill(baseDocType, triggerTill);
}

std::string PayoutOfTill(const std::string& baseDocType, const std::string& till) {
  if (!NumberedByTill(baseDocType)) return "";
  return std::string(" AND [") + PayoutTillColumn(baseDocType) + "] = " + Q(till);
}

std::string PostedForTill(const std::string& baseDocType, const std::string& till) {
  if (!NumberedByTill(baseDocType)) return "[BaseDocType] = " + Q(baseDocType);
  return "([BaseDocType] = " + Q(baseDocType) + " AND [BaseDocNo] IN (" + Q(till) + "," + Q("") + "))";
}

}  // namespace qrec
