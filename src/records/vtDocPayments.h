/*
 * Declares the payment line record. Its column list is expanded here into TDocPayments properties
 * and in the source into column definitions, so order and spelling come from one place. A caller
 * runs Prepare, which resets the columns and sets DocTable to "DOC", then fills the line and calls
 * GenerateSQL, which may also write TranDate. No column in this list has a cut: every cut is 0,
 * where the document line gives its text columns lengths.
 */
#pragma once
// One tender line of a document: payment code and amount with the cheque,
// card, voucher, card-terminal and foreign-currency details. The card
// security code is never stored at HQ: its column is always written empty.
#include <string>

#include "records/DocTables.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// clang-format off
#define QREC_TDOCPAYMENTS_COLUMNS(C)                           \
  C("CO",             CO,             Text,    0,   AsIs)      \
  C("Branch",         Branch,         Text,    0,   AsIs)      \
  C("TxTp",           TxTp,           Text,    0,   AsIs)      \
  C("TillNo",         TillNo,         Text,    0,   AsIs)      \
  C("DocNo",          DocNo,          Text,    0,   AsIs)      \
  C("PayCode",        PayCode,        Text,    0,   AsIs)      \
  C("LineNo",         LineNo,         Integer, 0,   AsIs)      \
  C("CheqNo",         CheqNo,         Text,    0,   AsIs)      \
  C("CheqDate",       CheqDate,       Text,    0,   AsIs)      \
  C("CheqAccNo",      CheqAccNo,      Text,    0,   AsIs)      \
  C("CheqName",       CheqName,       Text,    0,   AsIs)      \
  C("CheqBank",       CheqBank,       Text,    0,   AsIs)      \
  C("CardNo",         CardNo,         Text,    0,   AsIs)      \
  C("CardType",       CardType,       Text,    0,   AsIs)      \
  C("CardExpDate",    CardExpDate,    Text,    0,   AsIs)      \
  C("CardCVC",        CardCVC,        Text,    0,   Fixed("")) \
  C("CardName",       CardName,       Text,    0,   AsIs)      \
  C("CardBudget",     CardBudget,     Integer, 0,   AsIs)      \
  C("Phone",          Phone,          Text,    0,   AsIs)      \
  C("IDNo",           IDNo,           Text,    0,   AsIs)      \
  C("Amount",         Amount,         Float,   0,   AsIs)      \
  C("AuthCode",       AuthCode,       Text,    0,   AsIs)      \
  C("BatchNo",        BatchNo,        Text,    0,   AsIs)      \
  C("Supervisor",     Supervisor,     Text,    0,   AsIs)      \
  C("Status",         Status,         Text,    0,   AsIs)      \
  C("VoucherType",    VoucherType,    Text,    0,   AsIs)      \
  C("VoucherNo",      VoucherNo,      Text,    0,   AsIs)      \
  C("VoucherBranch",  VoucherBranch,  Text,    0,   AsIs)      \
  C("VoucherExpDate", VoucherExpDate, Text,    0,   AsIs)      \
  C("VouchDate",      VouchDate,      Text,    0,   AsIs)      \
  C("VouchName",      VouchName,      Text,    0,   AsIs)      \
  C("VouchAmount",    VouchAmount,    Float,   0,   AsIs)      \
  C("CashUpNumber",   CashUpNumber,   Text,    0,   AsIs)      \
  C("CashUpDate",     CashUpDate,     Text,    0,   AsIs)      \
  C("CashUpTime",     CashUpTime,     Text,    0,   AsIs)      \
  C("TranDate",       TranDate,       Text,    0,   AsIs)      \
  C("Account",        Account,        Text,    0,   AsIs)      \
  C("SourceBranch",   SourceBranch,   Text,    0,   AsIs)      \
  C("CCTerminalID",   CCTerminalID,   Text,    0,   AsIs)      \
  C("CCSessionID",    CCSessionID,    Text,    0,   AsIs)      \
  C("CCAcceptorID",   CCAcceptorID,   Text,    0,   AsIs)      \
  C("CCAuthID",       CCAuthID,       Text,    0,   AsIs)      \
  C("CCRRN",          CCRRN,          Text,    0,   AsIs)      \
  C("CCTxanID",       CCTxanID,       Integer, 0,   AsIs)      \
  C("CCMerchantID",   CCMerchantID,   Text,    0,   AsIs)      \
  C("CCMerchantRef",  CCMerchantRef,  Text,    0,   AsIs)      \
  C("CCUUID",         CCUUID,         Text,    0,   AsIs)      \
  C("CCPOSEntry",     CCPOSEntry,     Text,    0,   AsIs)      \
  C("CCPinStatement", CCPinStatement, Text,    0,   AsIs)      \
  C("CCEMVAppLabel",  CCEMVAppLabel,  Text,    0,   AsIs)      \
  C("CCEMVAID",       CCEMVAID,       Text,    0,   AsIs)      \
  C("CCEMVTVR",       CCEMVTVR,       Text,    0,   AsIs)      \
  C("CCEMVTSI",       CCEMVTSI,       Text,    0,   AsIs)      \
  C("CCEMVTC",        CCEMVTC,        Text,    0,   AsIs)      \
  C("ReconNo",        ReconNo,        Text,    0,   AsIs)      \
  C("CCYCode",        CCYCode,        Text,    0,   AsIs)      \
  C("CCYRate",        CCYRate,        Float,   0,   AsIs)      \
  C("CCYRateDate",    CCYRateDate,    Text,    0,   AsIs)      \
  C("CCYAmount",      CCYAmount,      Float,   0,   AsIs)      \
  C("CCYChange",      CCYChange,      Float,   0,   AsIs)      \
  C("Signature",      Signature,      Text,    0,   AsIs)      \
  C("Response",       Response,       Text,    0,   AsIs)      \
  C("BPNumber",       BPNumber,       Text,    0,   AsIs)
// clang-format on

class TDocPayments : public DocRecord<TDocPayments> {
 public:
  // CardCVC is the only entry whose written value is not AsIs. CashUpNumber here is Text and
  // written as "CashUpNumber", while the header holds an Integer under "CashUpnumber", so the two
  // records keep that value as different kinds.
  QREC_PROPERTIES(TDocPayments, QREC_TDOCPAYMENTS_COLUMNS)

  void Prepare();
  // The seven tests run under LastFailure, so the last failing one is reported: a blank CO
  // together with a zero Amount reports code 7. Before the table is chosen, a blank or all-space
  // TranDate is replaced by the clock's current date text, even when a test failed, so the
  // property itself is changed.
  [[nodiscard]] std::string GenerateSQL();
};

}  // namespace qrec
