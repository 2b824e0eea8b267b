/*
 * Copies a laybye sale from the branch database to HQ. slbs_Process names the laybye by the
 * trigger's account and document number. slbs_Read_SourceData reads the laybye's header, its
 * POSLBS lines and its ledger rows. slbs_WriteSale queues one upsert per row into a cleared SQL
 * batch and runs that batch once. Each upsert is keyed on columns of the branch row, and nothing
 * is written unless all three reads found rows.
 */
#include "debtors/SysLaybyeSale.h"

#include "debtors/LaybyeRecords.h"
#include "platform/Formats.h"
#include "records/TableColumns.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysLaybyeSale {

using qplat::Q;
using qrec::CopyColumns;
using qshell::SvrContext;

namespace {

const char* kUnit = "SysLaybyeSale";

struct SaleCopy {
  std::string LBCustNo, LBNo;
  qdb::ResultSet header, lines, ledger;
};

// An empty result counts as failure, so a laybye with no lines or no ledger rows copies nothing.
// The SQL-error message names POSLBHead for every table; the real table is prefixed to the error
// detail.
bool Read(SvrContext& ctx, qdb::ResultSet& out, const std::string& table, const std::string& sql,
          const std::string& notFound) {
  std::string error;
  if (!qshell::pk_ReadBranchOrShow(ctx, out, table, sql, error, kUnit, "slbs_Read_SourceData")) {
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading POSLBHead", table + ": " + error);
    return false;
  }
  if (out.Eof()) {
    qshell::sg_TriggerFailed(ctx, notFound);
    return false;
  }
  return true;
}

// The && chain stops at the first failed read. The header is found by laybye number alone, without
// the customer. Ledger rows come ordered by date, then RecID.
bool slbs_Read_SourceData(SvrContext& ctx, SaleCopy& s) {
  const auto& t = ctx.CurTrig;
  return Read(ctx, s.header, "POSLBHead",
              std::string("SELECT * FROM POSLBHead WITH (NOLOCK) ") + " WHERE [CO] = " + Q(t.CO) +
                  " AND [Branch] = " + Q(t.Branch) + " AND [LBNo] = " + Q(s.LBNo),
              "Laybye Header NOT FOUND : " + s.LBNo) &&
         Read(ctx, s.lines, "POSLBDetail",
              std::string("SELECT * FROM POSLBDetail WITH (NOLOCK) ") + " WHERE [CO] = " + Q(t.CO) +
                  " AND [Branch] = " + Q(t.Branch) + " AND [TxTp] = " + Q("POSLBS") + " AND [DocNo] = " + Q(s.LBNo),
              "Laybye Detail Lines NOT FOUND : " + s.LBNo) &&
         Read(ctx, s.ledger, "POSLBTxan",
              std::string("SELECT * FROM POSLBTxan WITH (NOLOCK) ") + " WHERE [CO] = " + Q(t.CO) +
                  " AND [Branch] = " + Q(t.Branch) + " AND [LBNo] = " + Q(s.LBNo) + " ORDER BY [TxanDate], [RecID] ",
              "Laybye Transactions Lines NOT FOUND : " + s.LBNo);
}

// Tested with the trigger's customer number, inserted with the branch row's:
// a trigger whose Account differs from the header's customer inserts again on
// every send.
bool slbs_Update_POSLBHead(SvrContext& ctx, SaleCopy& s) {
  const auto& t = ctx.CurTrig;
  const std::string where = " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(t.Branch) +
                            " AND [LBCustNo] = " + Q(s.LBCustNo) + " AND [LBNo] = " + Q(s.LBNo);
  // Rewinds to the first header row, the one whose values are copied.
  s.header.First();
  qshell::sg_AddSQL(ctx, LaybyeRecords::Upsert("POSLBHead", where, LaybyeRecords::HeadDataColumns(), LaybyeRecords::HeadColumns(),
                                s.header));
  return true;
}

// Keyed by item: two lines of one item meet one HQ row, the later one wins.
bool slbs_Update_POSLBDetail(SvrContext& ctx, SaleCopy& s) {
  const auto& cols = LaybyeRecords::SaleLineColumns();
  for (s.lines.First(); !s.lines.Eof(); s.lines.Next()) {
    const auto& r = s.lines;
    const std::string where = " WHERE [CO] = " + Q(r["CO"].AsString()) + " AND [Branch] = " +
                              Q(r["Branch"].AsString()) + " AND [TxTp] = " + Q(r["TxTp"].AsString()) +
                              " AND [DocNo] = " + Q(r["DocNo"].AsString()) + " AND [StockCode] = " +
                              Q(r["StockCode"].AsString()) + " AND [LinkCode] = " + Q(r["LinkCode"].AsString());
    // The same columns serve for both updating and inserting.
    qshell::sg_AddSQL(ctx, LaybyeRecords::Upsert("POSLBDetail", where, cols, cols, r));
  }
  return true;
}

// Keyed by type and day: two rows of one type on one day meet one HQ row.
bool slbs_Update_POSLBTxan(SvrContext& ctx, SaleCopy& s) {
  // Built once. An existing HQ row gets only its details, reference, amount, side, AP and stamps
  // rewritten, while a new row is inserted with every ledger column. Because rows are queued by
  // date, then RecID, of two rows of one type on one day the one with the higher RecID leaves its
  // values.
  static const CopyColumns updated = qrec::ColumnsOnly(
      LaybyeRecords::TxanColumns(),
      {"Details", "Reference", "Amount", "DrCr", "AP", "DTODate", "DTOTime", "DTOUser", "DTOMacID"});
  for (s.ledger.First(); !s.ledger.Eof(); s.ledger.Next()) {
    const auto& r = s.ledger;
    const std::string where = " WHERE [CO] = " + Q(r["CO"].AsString()) + " AND [Branch] = " +
                              Q(r["Branch"].AsString()) + " AND [LBNo] = " + Q(r["LBNo"].AsString()) +
                              " AND [TxTp] = " + Q(r["TxTp"].AsString()) + " AND [TxanDate] = " +
                              Q(r["TxanDate"].AsString());
    qshell::sg_AddSQL(ctx, LaybyeRecords::Upsert("POSLBTxan", where, updated, LaybyeRecords::TxanColumns(), r));
  }
  return true;
}

// The three helpers only queue statements and always return true, so their results go unchecked;
// pk_ExecBatch alone decides success.
bool slbs_WriteSale(SvrContext& ctx, SaleCopy& s) {
  qshell::sg_ClearSQL(ctx);
  slbs_Update_POSLBHead(ctx, s);
  slbs_Update_POSLBDetail(ctx, s);
  slbs_Update_POSLBTxan(ctx, s);
  if (!qshell::pk_ExecBatch(ctx, "Error Writing Laybye Sale : " + ctx.CurTrig.DocNo)) return false;
  return true;
}

}  // namespace

// The trigger's Account is taken as the laybye customer and DocNo as the laybye number.
bool slbs_Process(SvrContext& ctx) {
  SaleCopy s;
  s.LBCustNo = ctx.CurTrig.Account;
  s.LBNo = ctx.CurTrig.DocNo;
  ctx.CurTrig.ReturnMsg.clear();
  if (!slbs_Read_SourceData(ctx, s)) return false;
  if (!slbs_WriteSale(ctx, s)) return false;
  qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  return true;
}

namespace {
// Registers slbs_Process under its routine during static initialisation.
const bool registered = qshell::RegisterProcessor(qshell::Routine::slbs_Process, &slbs_Process);
}  // namespace

}  // namespace SysLaybyeSale
