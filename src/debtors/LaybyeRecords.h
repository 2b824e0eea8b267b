#pragma once
// What the laybye processors share: the column lists of the four laybye tables
// and of the documents they copy, the ledger row HQ adds of its own, and the
// branch read that reports a database error the same way in every processor.
#include <string>

#include "db/ResultSet.h"
#include "records/vtDebTxan.h"
#include "records/vtPosLBTxan.h"
#include "records/RowCopy.h"
#include "shell/SvrContext.h"

namespace LaybyeRecords {

// POSLBCust, all 16 columns in table order.
const qrec::CopyColumns& CustomerColumns();
// The 13 columns of POSLBCust after its key (CO, Branch, LBCustNo).
const qrec::CopyColumns& CustomerDataColumns();
// POSLBHead, all 35 columns in table order.
const qrec::CopyColumns& HeadColumns();
// The 31 columns of POSLBHead after its key (CO, Branch, LBCustNo, LBNo).
const qrec::CopyColumns& HeadDataColumns();
// The 122 POSLBDetail columns a laybye sale carries, in the sale's order.
const qrec::CopyColumns& SaleLineColumns();
// POSLBDetail, all 136 columns: a document line's columns and the e-mail.
const qrec::CopyColumns& LineColumns();
// POSLBTxan, all 15 columns in table order.
const qrec::CopyColumns& TxanColumns();
// The 126 DOCHeader columns a laybye document copy writes.
const qrec::CopyColumns& DocumentHeaderColumns();
// The 63 DOCPayments columns; the card's security code is never copied.
const qrec::CopyColumns& DocumentPaymentColumns();
const qrec::CopyOverrides& DocumentPaymentOverrides();

// "[A], [B]" and "'a','b'" of the current row.
std::string ColumnNames(const qrec::CopyColumns& columns);
std::string RowValues(const qrec::CopyColumns& columns, const qdb::ResultSet& row,
                      const qrec::CopyOverrides& overrides = {});
// One statement: "IF EXISTS ( SELECT [RecID] FROM <table><where> ) UPDATE
// <table> SET <updated><where> ELSE INSERT INTO <table> ( <inserted> ) VALUES
// ( .. )", every value from the current row unless overridden.
std::string Upsert(const std::string& table, const std::string& where, const qrec::CopyColumns& updated,
                   const qrec::CopyColumns& inserted, const qdb::ResultSet& row,
                   const qrec::CopyOverrides& overrides = {});

// One ledger row HQ adds to a laybye: the context company and branch, the
// laybye's customer and number, today's HQ date for the transaction and its
// stamps, the current period. Appends the statement to SQLBatch; a row the
// record refuses shows its dialog (the text, a carriage return and the
// record's result; the result alone without a text) and gives false with the
// record's result in `error`.
struct LedgerRow {
  std::string LBCustNo, LBNo, TxTp, Details, DrCr, Reference;
  double Amount = 0;
  std::string DialogCode = "LBR-005", DialogText;
};
bool AddLedgerRow(qshell::SvrContext& ctx, qrec::TPosLBTxan& record, const LedgerRow& row, std::string& error,
                  const std::string& prgName, const std::string& routine);
// The same without appending: on true the statement is record.ReturnSQL().
bool MakeLedgerRow(qshell::SvrContext& ctx, qrec::TPosLBTxan& record, const LedgerRow& row, std::string& error,
                   const std::string& prgName, const std::string& routine);

// Prepares `d` as the debtor receipt of a laybye document (its current row):
// the context company under SHDEB, the document's account (also the
// sub-account), source branch, date, period, number, reference, balance,
// deposit, base reference and stamps, its TotalIncl as amount, paid on its
// own date under its own number. The caller gives the type, details, sign,
// base document type and trace.
void PrepareDocumentDebtorRow(const qshell::SvrContext& ctx, const qdb::ResultSet& doc, qrec::TDebTxan& d);

// The laybye debtor account (company parameter 42) in HQ's DEBMaster under
// the context company and SHDEB: 1 found, 0 not, -1 unreadable (dialog
// `sqlErrorCode` "SQL Error on Table: <table>" and the database's text shown,
// that text in `error`).
int FindLaybyeAccount(qshell::SvrContext& ctx, const std::string& sqlErrorCode, const std::string& table,
                      std::string& error, const std::string& prgName);
// The same, ending the trigger "5" when the account is unreadable ("SQL Error
// Reading DEBMaster - <text>") or missing ("DEFAULT LAYBYE ACCOUNT NOT FOUND").
bool RequireLaybyeAccount(qshell::SvrContext& ctx, const std::string& sqlErrorCode, const std::string& table,
                          const std::string& prgName);

// HQ's copy of a laybye header under the trigger's company and branch: 1
// found (its RecID and Status given), 0 not, -1 unreadable (dialog "999999"
// shown, the database's text in `error`).
int FindHqHeader(qshell::SvrContext& ctx, const std::string& LBCustNo, const std::string& LBNo, int64_t& recId,
                 std::string& status, std::string& error, const std::string& prgName);

}  // namespace LaybyeRecords
