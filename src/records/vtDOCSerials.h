#pragma once
// The serial numbers of one document line.
#include <string>

#include "records/DocTables.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// SourceBranch is HQ's: the branch that sent the document, which the branch
// itself leaves blank. Under a shared debtor branch two branches' documents
// of one number keep their rows under one key, and only it parts them.
// clang-format off
#define QREC_TDOCSERIALS_COLUMNS(C)                       \
  C("CO",             CO,             Text,    5,   AsIs) \
  C("Branch",         Branch,         Text,    5,   AsIs) \
  C("TxTp",           TxTp,           Text,    6,   AsIs) \
  C("TillNo",         TillNo,         Text,    5,   AsIs) \
  C("DocNo",          DocNo,          Text,    15,  AsIs) \
  C("Account",        Account,        Text,    10,  AsIs) \
  C("TranDate",       TranDate,       Text,    10,  AsIs) \
  C("LineNo",         LineNo,         Integer, 0,   AsIs) \
  C("StockCode",      StockCode,      Text,    25,  AsIs) \
  C("LinkCode",       LinkCode,       Text,    25,  AsIs) \
  C("SerialNo",       SerialNo,       Text,    50,  AsIs) \
  C("LinkedSerialNo", LinkedSerialNo, Text,    50,  AsIs) \
  C("NoOfBox",        NoOfBox,        Integer, 0,   AsIs) \
  C("SourceBranch",   SourceBranch,   Text,    5,   DocTableOnly)
// clang-format on

class TDOCSerials : public DocRecord<TDOCSerials> {
 public:
  QREC_PROPERTIES(TDOCSerials, QREC_TDOCSERIALS_COLUMNS)

  void Prepare();
  [[nodiscard]] std::string GenerateSQL();
};

}  // namespace qrec
