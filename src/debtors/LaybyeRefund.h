#pragma once
// The steps the laybye refunds and the payment reversal share: the copy of
// the branch's document to HQ, the debtor rows that debit it and the
// refunds' ledger rows.
#include <cstdint>
#include <functional>
#include <string>

#include "db/ResultSet.h"
#include "shell/SvrContext.h"

namespace LaybyeRefund {

// The trigger's document at HQ (company, source branch, type, number and
// account of the trigger): 1 held, 0 not, -1 unreadable (dialog "999999"
// shown; the trigger has failed "5").
int DocumentAtHq(qshell::SvrContext& ctx, const std::string& prgName);

// The branch's laybye header (context company and branch, LBNo) and the
// trigger's document filed under SHDEB. False when either is missing or
// unreadable: its dialog shown ("100254" / "100236" for the header, "999999"
// for a document that cannot be read) and the trigger failed "5".
bool ReadHeaderAndDocument(qshell::SvrContext& ctx, const std::string& LBNo, qdb::ResultSet& head,
                           qdb::ResultSet& doc, const std::string& prgName);

// The current row of `doc` through TDocHeader, filed under SHDEB; the
// branch's processing columns (end of day, supervisor, server and scan
// stamps, manual totals, in-use flags, origin) keep the record's defaults.
// A document HQ already holds is refused (code 98). Refused: dialog "LBR-008"
// "Error Writing DocHeader : " and the record's result, and the trigger ends
// "5" with "Error Writing DocHeader : <docNo>" and that result.
bool AddRefundDocument(qshell::SvrContext& ctx, const qdb::ResultSet& doc, const std::string& docNo,
                       const std::string& prgName);

// The refund's debtor rows: "DEBPMR" "D" for the document's TotalIncl and,
// when Levy > 0, a second row for the levy. A refused row shows its dialog
// and ends the trigger "5" with "Error Writing DEBTXAN : <docNo>" and the
// record's result.
struct DebtorRows {
  std::string Details;  // of the first row
  double Levy = 0;      // 0: no levy row
  std::string LevyDetails = "PAYMENT REFUND LEVY";
  std::string LevyDialogCode = "LBR-011";
  int32_t GLTrace = 0;
};
bool AddRefundDebtorRows(qshell::SvrContext& ctx, const qdb::ResultSet& doc, const DebtorRows& rows,
                         const std::string& docNo, const std::string& prgName);

// The aged balances of the document's account, rebuilt from its debtor
// transactions from the document's period on, once the rows above are at HQ
// (first run or a run that finds them there). A failed recalculation is
// logged and changes no outcome.
void RecalcDebtorBalance(qshell::SvrContext& ctx, const qdb::ResultSet& doc, const std::string& prgName);

// The refund's ledger rows, one record for the three: the refund for what
// the refund document pays out, the levy when Levy > 0, and the laybye credit
// note ("POSLBC" "LAYBYE CREDIT NOTE" "C") for the open balance. A row the
// record refuses shows its dialog and ends the trigger "5" with the row's
// text and the trigger's document number.
struct LedgerEntry {
  std::string TxTp, Details, DrCr, DialogCode, DialogText;
};
struct RefundLedger {
  std::string LBCustNo, LBNo, Reference;
  double RefundAmount = 0, Levy = 0, OpenBalance = 0;
  LedgerEntry RefundRow, LevyRow;
  std::string CreditNoteDialogCode;
};
bool AddRefundLedgerRows(qshell::SvrContext& ctx, const RefundLedger& ledger, const std::string& prgName,
                         const std::string& routine);

// What sets the full refund and the expired laybye's refund apart in the end
// they share.
struct RefundPosting {
  std::string prgName, routine;  // of the dialogs: the unit and its entry routine
  std::string docNo;             // of the messages
  const qdb::ResultSet* doc = nullptr;  // the branch's refund document
  RefundLedger ledger;
  DebtorRows rows;
  // Statements ahead of the ledger rows (HQ's header), and steps after the
  // debtor rows (the goods released); false ends the refund, its trigger
  // failed by the step.
  std::function<bool()> before, after;
};

// The refund's end once its source is read. In one HQ transaction
// `processedAtHq` tells whether HQ holds the refund (1), does not (0) or could
// not tell (-1, the trigger failed), from HQ's own work only. Held: the
// balances are recalculated and the trigger ends "9" "Laybye Refund Already
// Processed", logged. Not held: the ledger rows, the document and the debtor
// rows in that transaction ("Error Writing Laybye Refund : <docNo>" when it
// does not commit), then the balances and "9" "Transaction Successfull". False
// when the refund failed (nothing of it written).
bool PostRefund(qshell::SvrContext& ctx, const std::function<int()>& processedAtHq, const RefundPosting& posting);

}  // namespace LaybyeRefund
