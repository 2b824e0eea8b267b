#pragma once
// One audit row: which module and form changed which field of which account
// or item, old and new text and value, and who changed it when.
#include <string>

#include "records/RecordClass.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// clang-format off
#define QREC_TSYSAUDIT_COLUMNS(C)                     \
  C("CO",           CO,           Text,    0,   AsIs) \
  C("Branch",       Branch,       Text,    0,   AsIs) \
  C("ModCode",      MODCode,      Text,    0,   AsIs) \
  C("FormCode",     FormCode,     Text,    10,  AsIs) \
  C("Account",      Account,      Text,    10,  AsIs) \
  C("StockCode",    StockCode,    Text,    25,  AsIs) \
  C("LinkCode",     LinkCode,     Text,    25,  AsIs) \
  C("Description1", Description1, Text,    50,  AsIs) \
  C("FieldName",    FieldName,    Text,    50,  AsIs) \
  C("Fielddesc",    FieldDesc,    Text,    50,  AsIs) \
  C("Oldtext",      OldText,      Text,    50,  AsIs) \
  C("Newtext",      NewText,      Text,    50,  AsIs) \
  C("OldValue",     OldValue,     Float,   0,   AsIs) \
  C("NewValue",     NewValue,     Float,   0,   AsIs) \
  C("DTODate",      DTODate,      Text,    10,  AsIs) \
  C("DTOTime",      DTOTime,      Text,    8,   AsIs) \
  C("DTOUser",      DTOUser,      Text,    10,  AsIs) \
  C("DTOMacID",     DTOMACID,     Text,    20,  AsIs)
// clang-format on

class TSysAudit : public Record<TSysAudit> {
 public:
  QREC_PROPERTIES(TSysAudit, QREC_TSYSAUDIT_COLUMNS)

  void Prepare();
  [[nodiscard]] std::string GenerateSQL();
};

}  // namespace qrec
