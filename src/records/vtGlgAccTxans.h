#pragma once
// One general-ledger line, for callers that compose a posting leg by leg
// themselves: the account, period, trace number and amounts all come from the
// caller; nothing is looked up or balanced here.
#include <string>

#include "records/RecordClass.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// clang-format off
#define QREC_TGLGACCTXANS_COLUMNS(C)                   \
  C("CO",           CO,           Text,    10,  AsIs) \
  C("GLAccNo",      GLAccNo,      Integer, 0,   AsIs) \
  C("GLSubAccNo",   GLSubAccNo,   Integer, 0,   AsIs) \
  C("GLTrace",      GLTrace,      Integer, 0,   AsIs) \
  C("AP",           AP,           Integer, 0,   AsIs) \
  C("TranDate",     TranDate,     Text,    10,  AsIs) \
  C("TxTp",         TxTp,         Text,    6,   AsIs) \
  C("Details",      Details,      Text,    100, AsIs) \
  C("Debit",        Debit,        Float,   0,   AsIs) \
  C("Credit",       Credit,       Float,   0,   AsIs) \
  C("Amount",       Amount,       Float,   0,   AsIs) \
  C("DrCr",         DrCr,         Text,    1,   AsIs) \
  C("SourceBranch", SourceBranch, Text,    10,  AsIs) \
  C("Remarks",      Remarks,      Text,    50,  AsIs) \
  C("Account",      Account,      Text,    10,  AsIs) \
  C("DocNo",        DocNo,        Text,    20,  AsIs) \
  C("Ref1",         Ref1,         Text,    50,  AsIs) \
  C("Ref2",         Ref2,         Text,    50,  AsIs) \
  C("Ref3",         Ref3,         Text,    50,  AsIs) \
  C("DTODate",      DTODate,      Text,    10,  AsIs) \
  C("DTOTime",      DTOTime,      Text,    8,   AsIs) \
  C("DTOUser",      DTOUser,      Text,    10,  AsIs) \
  C("DTOMacID",     DTOMacID,     Text,    20,  AsIs) \
  C("DocTxTp",      DocTxTp,      Text,    6,   AsIs) \
  C("CostCenter",   CostCenter,   Text,    10,  AsIs) \
  C("Reversal",     Reversal,     Text,    1,   AsIs) \
  C("Recon",        Recon,        Text,    1,   AsIs) \
  C("ReconDate",    ReconDate,    Text,    10,  AsIs) \
  C("PostingDate",  PostingDate,  Text,    10,  AsIs) \
  C("VATCode",      VATCode,      Text,    2,   AsIs) \
  C("VATAmount",    VATAmount,    Float,   0,   AsIs) \
  C("ReconNo",      ReconNo,      Integer, 0,   AsIs)
// clang-format on

class TGlgAccTxans : public Record<TGlgAccTxans> {
 public:
  QREC_PROPERTIES(TGlgAccTxans, QREC_TGLGACCTXANS_COLUMNS)

  // Every property blank or zero: Reversal and Recon have no default "N".
  void Prepare();
  // Every test runs and the last failure is reported; the statement text is
  // blanked first, so a failure never leaves an earlier line behind.
  [[nodiscard]] std::string GenerateSQL();
};

}  // namespace qrec
