#pragma once
// The size breakdown of one document line: each size with its quantity, cost and sell prices.
#include <string>

#include "records/DocTables.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// SourceBranch is HQ's: the branch that sent the document, which the branch
// itself leaves blank. Under a shared debtor branch two branches' documents
// of one number keep their rows under one key, and only it parts them.
// clang-format off
#define QREC_TDOCSIZES_COLUMNS(C)               \
  C("CO",        CO,        Text,    10,  AsIs) \
  C("Branch",    Branch,    Text,    10,  AsIs) \
  C("TxTp",      TxTp,      Text,    6,   AsIs) \
  C("TillNo",    TillNo,    Text,    5,   AsIs) \
  C("DocNo",     DocNo,     Text,    15,  AsIs) \
  C("Account",   Account,   Text,    10,  AsIs) \
  C("TranDate",  TranDate,  Text,    10,  AsIs) \
  C("LineNo",    LineNo,    Integer, 0,   AsIs) \
  C("StockCode", StockCode, Text,    25,  AsIs) \
  C("SizeCode",  SizeCode,  Text,    20,  AsIs) \
  C("Quantity",  Quantity,  Float,   0,   AsIs) \
  C("CostExcl",  CostExcl,  Float,   0,   AsIs) \
  C("CostIncl",  CostIncl,  Float,   0,   AsIs) \
  C("SellExcl",  SellExcl,  Float,   0,   AsIs) \
  C("SellIncl",  SellIncl,  Float,   0,   AsIs) \
  C("Seq",       Seq,       Integer, 0,   AsIs) \
  C("SourceBranch", SourceBranch, Text, 10, DocTableOnly)
// clang-format on

class TDOCSizes : public DocRecord<TDOCSizes> {
 public:
  QREC_PROPERTIES(TDOCSizes, QREC_TDOCSIZES_COLUMNS)

  void Prepare();
  [[nodiscard]] std::string GenerateSQL();
};

}  // namespace qrec
