/*
 * Declares the debtors-ledger record. The column table lists each DEBTxan column with its written
 * name, property, kind, cut and write rule, and TDebTxan takes its properties from it. Every row
 * has cut 0 and AsIs, so all columns reach the INSERT in table order. Prepare clears the columns
 * and ForceInsert. GenerateSQL checks the key, date, period, type, amount and side, then builds
 * the INSERT.
 */
#pragma once
// One row of the debtors ledger: an invoice, credit note, receipt, journal or
// refund of one debtor account with its tax, ageing, terms and ledger trace.
#include <string>

#include "records/RecordClass.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// clang-format off
#define QREC_TDEBTXAN_COLUMNS(C)                           \
  C("CO",             CO,             Text,    0,    AsIs) \
  C("Branch",         Branch,         Text,    0,    AsIs) \
  C("DebtorType",     DebtorType,     Text,    0,    AsIs) \
  C("Account",        Account,        Text,    0,    AsIs) \
  C("SubAccount",     SubAccount,     Text,    0,    AsIs) \
  C("SourceBranch",   SourceBranch,   Text,    0,    AsIs) \
  C("TxNo",           TxNo,           Integer, 0,    AsIs) \
  C("TranDate",       TranDate,       Text,    0,    AsIs) \
  C("AP",             AP,             Integer, 0,    AsIs) \
  C("DocType",        DocType,        Text,    0,    AsIs) \
  C("DocNo",          DocNo,          Text,    0,    AsIs) \
  C("Reference",      Reference,      Text,    0,    AsIs) \
  C("TxTp",           TxTp,           Text,    0,    AsIs) \
  C("Details",        Details,        Text,    0,    AsIs) \
  C("Amount",         Amount,         Float,   0,    AsIs) \
  C("DrCr",           DrCr,           Text,    0,    AsIs) \
  C("VATAmount",      VATAmount,      Float,   0,    AsIs) \
  C("VATRate",        VATRate,        Float,   0,    AsIs) \
  C("VATCode",        VATCode,        Text,    0,    AsIs) \
  C("Balance",        Balance,        Float,   0,    AsIs) \
  C("DCurr",          DCurr,          Float,   0,    AsIs) \
  C("D030",           D030,           Float,   0,    AsIs) \
  C("D060",           D060,           Float,   0,    AsIs) \
  C("D090",           D090,           Float,   0,    AsIs) \
  C("D120",           D120,           Float,   0,    AsIs) \
  C("D150",           D150,           Float,   0,    AsIs) \
  C("D180",           D180,           Float,   0,    AsIs) \
  C("DOver",          DOver,          Float,   0,    AsIs) \
  C("DTODate",        DTODate,        Text,    0,    AsIs) \
  C("DTOTime",        DTOTime,        Text,    0,    AsIs) \
  C("DTOUser",        DTOUser,        Text,    0,    AsIs) \
  C("DTOMacID",       DTOMacID,       Text,    0,    AsIs) \
  C("BaseDocType",    BaseDocType,    Text,    0,    AsIs) \
  C("BaseDocNo",      BaseDocNo,      Text,    0,    AsIs) \
  C("BaseDocDate",    BaseDocDate,    Text,    0,    AsIs) \
  C("Discount",       Discount,       Float,   0,    AsIs) \
  C("DiscVATRate",    DiscVATRate,    Float,   0,    AsIs) \
  C("DiscVATAmount",  DiscVATAmount,  Float,   0,    AsIs) \
  C("TermCode",       TermCode,       Text,    0,    AsIs) \
  C("PaymentDue",     PaymentDue,     Text,    0,    AsIs) \
  C("PaymentMethod",  PaymentMethod,  Text,    0,    AsIs) \
  C("PaymentRef",     PaymentRef,     Text,    0,    AsIs) \
  C("PaidAmount",     PaidAmount,     Float,   0,    AsIs) \
  C("PaymentStatus",  PaymentStatus,  Text,    0,    AsIs) \
  C("Previouspost",   Previouspost,   Text,    0,    AsIs) \
  C("Gltrace",        Gltrace,        Integer, 0,    AsIs) \
  C("TargetdocType",  TargetdocType,  Text,    0,    AsIs) \
  C("TargetDocNo",    TargetDocNo,    Text,    0,    AsIs) \
  C("PaymentDate",    PaymentDate,    Text,    0,    AsIs) \
  C("Notepad",        Notepad,        Text,    0,    AsIs) \
  C("PaymentBank",    PaymentBank,    Text,    0,    AsIs) \
  C("GLAccNo",        GLAccNo,        Integer, 0,    AsIs) \
  C("PostingDate",    PostingDate,    Text,    0,    AsIs) \
  C("ProductionDate", ProductionDate, Text,    0,    AsIs) \
  C("ReasonCode",     ReasonCode,     Text,    0,    AsIs) \
  C("DealRangeDays",  DealRangeDays,  Integer, 0,    AsIs) \
  C("GLSubAccNo",     GLSubAccNo,     Integer, 0,    AsIs)
// clang-format on

class TDebTxan : public Record<TDebTxan> {
 public:
  // Prepare sets this back to false, and GenerateSQL never reads it.
  bool ForceInsert = false;  // kept for callers: the statement is an INSERT either way
  // The ageing columns DCurr to DOver and Balance are written as the caller sets them, and nothing
  // here computes them. Written names such as "Previouspost", "Gltrace" and "TargetdocType" are
  // used exactly as they stand in the SQL.
  QREC_PROPERTIES(TDebTxan, QREC_TDEBTXAN_COLUMNS)

  void Prepare();
  // Every test runs and the last failure is reported; a blank PostingDate
  // and blank DTO stamps are filled either way.
  [[nodiscard]] std::string GenerateSQL();
};

}  // namespace qrec
