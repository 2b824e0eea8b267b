#pragma once
// The signature image of one document.
#include <string>

#include "records/DocTables.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// clang-format off
#define QREC_TDOCSIGNATURES_COLUMNS(C)                \
  C("CO",           CO,           Text,    10,  AsIs) \
  C("Branch",       Branch,       Text,    10,  AsIs) \
  C("TxTp",         TxTp,         Text,    6,   AsIs) \
  C("DocNo",        DocNo,        Text,    15,  AsIs) \
  C("Account",      Account,      Text,    10,  AsIs) \
  C("SourceBranch", SourceBranch, Text,    10,  AsIs) \
  C("DTODate",      DTODate,      Text,    10,  AsIs) \
  C("DTOTime",      DTOTime,      Text,    8,   AsIs) \
  C("DTOUser",      DTOUser,      Text,    10,  AsIs) \
  C("DTOMacID",     DTOMacID,     Text,    20,  AsIs) \
  C("SignImage",    SignImage,    Text,    0,   AsIs)
// clang-format on

class TDOCSignatures : public DocRecord<TDOCSignatures> {
 public:
  QREC_PROPERTIES(TDOCSignatures, QREC_TDOCSIGNATURES_COLUMNS)

  void Prepare();
  [[nodiscard]] std::string GenerateSQL();
};

}  // namespace qrec
