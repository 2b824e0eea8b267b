#pragma once
// The delivery method and address of one document line.
#include <string>

#include "records/DocTables.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// SourceBranch is HQ's: the branch that sent the document, which the branch
// itself leaves blank. Under a shared debtor branch two branches' documents
// of one number keep their rows under one key, and only it parts them.
// clang-format off
#define QREC_TDOCDETLINEDISP_COLUMNS(C)             \
  C("CO",          CO,          Text,    10,  AsIs) \
  C("Branch",      Branch,      Text,    10,  AsIs) \
  C("TxTp",        TxTp,        Text,    6,   AsIs) \
  C("TillNo",      TillNo,      Text,    5,   AsIs) \
  C("DocNo",       DocNo,       Text,    15,  AsIs) \
  C("Account",     Account,     Text,    20,  AsIs) \
  C("StockCode",   StockCode,   Text,    25,  AsIs) \
  C("LinkCode",    LinkCode,    Text,    25,  AsIs) \
  C("DispatchID",  DispatchID,  Integer, 0,   AsIs) \
  C("DelMthd",     DelMthd,     Text,    5,   AsIs) \
  C("DelMthdDesc", DelMthdDesc, Text,    50,  AsIs) \
  C("Quantity",    Quantity,    Float,   0,   AsIs) \
  C("DelAddress1", DelAddress1, Text,    40,  AsIs) \
  C("DelAddress2", DelAddress2, Text,    40,  AsIs) \
  C("DelAddress3", DelAddress3, Text,    40,  AsIs) \
  C("DelAddress4", DelAddress4, Text,    40,  AsIs) \
  C("WH",          WH,          Text,    5,   AsIs) \
  C("POReqNo",     POReqNo,     Integer, 0,   AsIs) \
  C("PaidTaken",   PaidTaken,   Text,    1,   AsIs) \
  C("TileItem",    TileItem,    Text,    1,   AsIs) \
  C("SQMBox",      SQMBox,      Float,   0,   AsIs) \
  C("NoOfBox",     NoOfBox,     Text,    5,   AsIs) \
  C("Notes",       Notes,       Integer, 0,   AsIs) \
  C("QtyDecimal",  QtyDecimal,  Integer, 0,   AsIs) \
  C("SourceBranch", SourceBranch, Text,   10,  DocTableOnly)
// clang-format on

class TDOCDetLineDisp : public DocRecord<TDOCDetLineDisp> {
 public:
  QREC_PROPERTIES(TDOCDetLineDisp, QREC_TDOCDETLINEDISP_COLUMNS)

  void Prepare();
  [[nodiscard]] std::string GenerateSQL();
};

}  // namespace qrec
