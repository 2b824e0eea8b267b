/*
 * Posts a laybye refund to HQ. ReadHeaderAndDocument reads the branch's header and refund
 * document. PostRefund then opens one HQ transaction and asks whether HQ already holds the refund.
 * If it does not, PostRefund builds one SQL batch from the ledger rows, a copy of the document and
 * its debtor rows, runs the batch and commits. Each writer turns a record result other than "0"
 * into a dialog and a failed trigger, and PostRefund stops at the first such failure. The balance
 * recalculation runs after the transaction on both a first and a repeated delivery.
 */
#include "debtors/LaybyeRefund.h"

#include <type_traits>
#include <variant>

#include "debtors/LaybyeRecords.h"
#include "platform/Formats.h"
#include "posting/SysDEBBalance_ReCalc.h"
#include "records/vtDebTxan.h"
#include "shell/ProcessorKit.h"
#include "records/vtDocHeader.h"
#include "shell/SysGen.h"

namespace LaybyeRefund {

using qplat::Q;
using qshell::SvrContext;

// Only whether a row comes back matters: any row gives 1 and none gives 0. HQ's row is matched on
// SourceBranch, while ReadHeaderAndDocument matches the branch's copy on [Branch] = SHDEB.
int DocumentAtHq(SvrContext& ctx, const std::string& prgName) {
  const auto& t = ctx.CurTrig;
  qdb::ResultSet rs;
  std::string error;
  if (!qshell::pk_ReadHQOrShow(ctx, rs, "DOCHeader",
                               "SELECT [RecID] FROM DOCHeader WITH (NOLOCK)  WHERE [CO] = " + Q(t.CO) +
                                   "   AND [SourceBranch] = " + Q(t.Branch) + "   AND [TxTp] = " + Q(t.TxTp) +
                                   "   AND [DocNo] = " + Q(t.DocNo) + "   AND [Account] = " + Q(t.Account),
                               error, prgName, "DocumentAtHq")) {
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading HQ DOCHeader", error);
    return -1;
  }
  return rs.Eof() ? 0 : 1;
}

bool ReadHeaderAndDocument(SvrContext& ctx, const std::string& LBNo, qdb::ResultSet& head, qdb::ResultSet& doc,
                           const std::string& prgName) {
  const auto& t = ctx.CurTrig;
  auto read = qshell::pk_ReadBranch(ctx, "SELECT [RecID], [LBCustNo], [Balance], [OpenBalance], [Levy]  FROM "
                                         "POSLBHead WITH (NOLOCK)  WHERE CO = " + Q(ctx.CO) + "   AND Branch = " +
                                         Q(ctx.BRANCH) + "   AND LBNo = " + Q(LBNo));
  if (!read.ok) {
    qshell::sg_ShowError(ctx, "100236", "SQL Error on Table: POSLBHEAD\r" + read.error, prgName,
                         "ReadHeaderAndDocument");
    return qshell::sg_TriggerFailed(ctx, "SQL Error Reading POSLBHead", read.error);
  }
  head = std::move(read.rows);
  if (head.Eof()) {
    const std::string message = "System Error : Laybye Header not found for : " + LBNo;
    qshell::sg_ShowError(ctx, "100254", message, prgName, "ReadHeaderAndDocument");
    qshell::sg_TriggerFailed(ctx, message);
    return false;
  }
  std::string error;
  // SELECT * because the whole row is copied later by AddRefundDocument and
  // PrepareDocumentDebtorRow. A read that succeeds but comes back empty fails separately below.
  if (!qshell::pk_ReadBranchOrShow(ctx, doc, "DOCHeader",
                                   "SELECT * FROM DOCHeader WITH (NOLOCK)  WHERE [CO] = " + Q(t.CO) + "   AND [Branch] = " +
                                       Q(ctx.SHDEB) + "   AND [TxTp] = " + Q(t.TxTp) + "   AND [DocNo] = " +
                                       Q(t.DocNo) + "   AND [Account] = " + Q(t.Account),
                                   error, prgName, "ReadHeaderAndDocument")) {
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading DOCHeader", error);
    return false;
  }
  if (doc.Eof()) {
    qshell::sg_TriggerFailed(ctx, "DOCHeader NOT FOUND : [" + t.TxTp + "] - " + t.DocNo);
    return false;
  }
  return true;
}

bool AddRefundDocument(SvrContext& ctx, const qdb::ResultSet& doc, const std::string& docNo,
                       const std::string& prgName) {
  // `fresh` only supplies the defaults that Prepare sets. The loop copies its values over the
  // branch-filled columns of `h`, so those columns reach HQ with defaults rather than the branch's
  // values.
  qrec::TDocHeader fresh(ctx.vData.Quenlor);
  fresh.Prepare();
  qrec::TDocHeader h(ctx.vData.Quenlor);
  h.Prepare();
  qrec::CopyRow(h, doc);
  // Columns the branch's own processing fills are not the refund's to carry.
  for (std::string_view name : qrec::DocHeaderBranchFilledColumns()) {
    const auto& c = qrec::TDocHeader::ColumnOf(name);
    // Each column names a pointer-to-member held in a variant. A monostate entry has no member,
    // and `if constexpr` keeps the assignment from being compiled for that alternative.
    std::visit(
        [&](auto member) {
          if constexpr (!std::is_same_v<decltype(member), std::monostate>) h.*member = fresh.*member;
        },
        c.member);
  }
  // These are set after the copy so they overwrite what the branch row carried; HQ's copy is filed
  // under SHDEB.
  h.DocTable = "DOC";
  h.CheckDuplicate = "Y";
  h.Branch = ctx.SHDEB;
  const std::string result = h.GenerateSQL();
  // GenerateSQL gives "0" on success. Any other string is the record's result and goes into both
  // the dialog and the trigger's message.
  if (result != "0") {
    qshell::sg_ShowError(ctx, "LBR-008", "Error Writing DocHeader : \r" + result, prgName, "AddRefundDocument");
    qshell::sg_TriggerFailed(ctx, "Error Writing DocHeader : " + docNo, result);
    return false;
  }
  qshell::sg_AddSQL(ctx, h.ReturnSQL());
  return true;
}

bool AddRefundDebtorRows(SvrContext& ctx, const qdb::ResultSet& doc, const DebtorRows& rows,
                         const std::string& docNo, const std::string& prgName) {
  // One record serves both rows. The levy row changes only Details and Amount, so it keeps the
  // first row's DEBPMR type, D sign, POSLBS base type and trace.
  qrec::TDebTxan d;
  LaybyeRecords::PrepareDocumentDebtorRow(ctx, doc, d);
  d.TxTp = "DEBPMR";
  d.Details = rows.Details;
  d.DrCr = "D";
  d.BaseDocType = "POSLBS";
  d.Gltrace = rows.GLTrace;
  std::string result = d.GenerateSQL();
  if (result != "0") {
    qshell::sg_ShowError(ctx, "100344", "Error Writing DEBTXAN\r" + result, prgName, "AddRefundDebtorRows");
    qshell::sg_TriggerFailed(ctx, "Error Writing DEBTXAN : " + docNo, result);
    return false;
  }
  qshell::sg_AddSQL(ctx, d.ReturnSQL());
  // A levy of 12.5 adds a second row of 12.5; a zero or negative levy adds none.
  if (rows.Levy > 0) {
    d.Details = rows.LevyDetails;
    d.Amount = rows.Levy;
    result = d.GenerateSQL();
    if (result != "0") {
      qshell::sg_ShowError(ctx, rows.LevyDialogCode, "Error Writing DEBTXAN [Levy]\r" + result, prgName,
                           "AddRefundDebtorRows");
      qshell::sg_TriggerFailed(ctx, "Error Writing DEBTXAN : " + docNo, result);
      return false;
    }
    qshell::sg_AddSQL(ctx, d.ReturnSQL());
  }
  return true;
}

void RecalcDebtorBalance(SvrContext& ctx, const qdb::ResultSet& doc, const std::string& prgName) {
  const std::string account = doc["Account"].AsString();
  // A false result is only logged, so this call never changes the refund's outcome.
  if (!SysDEBBalance_ReCalc::deb_Calc_OI_Aged_Balance(ctx, account, doc["AP"].AsInteger()))
    qshell::sg_Log(ctx, "[" + prgName + " - RecalcDebtorBalance] Aged balance recalculation failed for " + account);
}

bool AddRefundLedgerRows(SvrContext& ctx, const RefundLedger& ledger, const std::string& prgName,
                         const std::string& routine) {
  // One record and one LedgerRow serve every row. Customer, laybye and reference are set once, and
  // the lambda overwrites only the per-row fields before each append.
  qrec::TPosLBTxan record(ctx.vData.Quenlor);
  LaybyeRecords::LedgerRow row;
  row.LBCustNo = ledger.LBCustNo;
  row.LBNo = ledger.LBNo;
  row.Reference = ledger.Reference;
  std::string error;
  auto add = [&](const LedgerEntry& entry, double amount) {
    row.TxTp = entry.TxTp;
    row.Details = entry.Details;
    row.DrCr = entry.DrCr;
    row.Amount = amount;
    row.DialogCode = entry.DialogCode;
    row.DialogText = entry.DialogText;
    if (LaybyeRecords::AddLedgerRow(ctx, record, row, error, prgName, routine)) return true;
    qshell::sg_TriggerFailed(ctx, entry.DialogText + ctx.CurTrig.DocNo, error);
    return false;
  };
  if (!add(ledger.RefundRow, ledger.RefundAmount)) return false;
  if (ledger.Levy > 0 && !add(ledger.LevyRow, ledger.Levy)) return false;
  // The credit note is always added, even for an OpenBalance of 0, with a fixed type, details and
  // sign; only its dialog code comes from `ledger`.
  return add({"POSLBC", "LAYBYE CREDIT NOTE", "C", ledger.CreditNoteDialogCode,
              "Error Writing POSLBTXAN [LB Credit Note]: "},
             ledger.OpenBalance);
}

bool PostRefund(SvrContext& ctx, const std::function<int()>& processedAtHq, const RefundPosting& posting) {
  // Declared outside the braces so the recalculation and the final message can use it after the
  // transaction's scope closes.
  int processed = -1;
  {
    // The look-up that tells whether HQ holds the refund runs in the
    // transaction that writes it.
    qshell::HqTransaction refund(ctx);
    processed = processedAtHq();
    // -1 means processedAtHq has already failed the trigger; returning here leaves the transaction
    // without a commit.
    if (processed < 0) return false;
    if (processed == 0) {
      // Cleared first so no earlier statement joins the refund's batch.
      qshell::sg_ClearSQL(ctx);
      // The && chain stops at the first failing step, which has already failed the trigger, so
      // only the batch is cleared below. `before` appends ahead of the ledger rows, and `after`
      // runs only once the debtor rows are in the batch.
      const bool written =
          (!posting.before || posting.before()) &&
          AddRefundLedgerRows(ctx, posting.ledger, posting.prgName, posting.routine) &&
          AddRefundDocument(ctx, *posting.doc, posting.docNo, posting.prgName) &&
          AddRefundDebtorRows(ctx, *posting.doc, posting.rows, posting.docNo, posting.prgName) &&
          (!posting.after || posting.after()) &&
          qshell::pk_ExecBatch(ctx, "Error Writing Laybye Refund : " + posting.docNo);
      if (!written) {
        qshell::sg_ClearSQL(ctx);
        return false;
      }
      // A failed commit fails the trigger with the batch's last error and returns before the
      // recalculation.
      if (!refund.Commit())
        return qshell::sg_TriggerFailed(ctx, "Error Writing Laybye Refund : " + posting.docNo, ctx.LastBatchError);
    }
  }
  // A run that stopped between the commit and the recalculation ends here
  // too when delivered again: the balances still follow the debtor rows.
  RecalcDebtorBalance(ctx, *posting.doc, posting.prgName);
  // A repeat delivery, already recalculated above, ends as already processed and logs the
  // trigger's return message.
  if (processed == 1) {
    qshell::sg_TriggerDone(ctx, "Laybye Refund Already Processed");
    qshell::sg_Log(ctx, ctx.CurTrig.ReturnMsg);
    return true;
  }
  qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  return true;
}

}  // namespace LaybyeRefund
