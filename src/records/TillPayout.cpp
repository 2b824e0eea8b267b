#include "records/TillPayout.h"

#include "platform/Formats.h"

namespace qrec {

using qplat::Q;

const char* PayoutTillColumn(const std::string& baseDocType) {
  return baseDocType == "COF" ? "COFTillNo" : "TillNo";
}

std::string TriggerTillCondition(const std::string& baseDocType, const std::string& triggerTill) {
  if (qplat::Trim(triggerTill).empty()) return "";
  return std::string(" AND [") + PayoutTillColumn(baseDocType) + "] = " + Q(triggerTill);
}

std::string PostedForTill(const std::string& baseDocType, const std::string& till) {
  return "([BaseDocType] = " + Q(baseDocType) + " AND [BaseDocNo] IN (" + Q(till) + "," + Q("") + "))";
}

}  // namespace qrec
