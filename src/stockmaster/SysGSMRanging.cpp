#include "stockmaster/SysGSMRanging.h"

#include <cstdint>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "records/StockMasterColumns.h"
#include "records/vtSvrTrig.h"
#include "records/vtSysAudit.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysGSMRanging {

using qplat::Q;
using qshell::SvrContext;

namespace {

const std::string kPriceCode = "01";

// One call's working values.
struct Ranging {
  RangingInputRec input;
  std::string StockType, Description1;  // of the item's first GSMMaster row
  int64_t RecID = 0;                    // of the STKMaster row found
};

enum class FindResult { Found, NotFound, Failed };

// A value read that is not of its column's kind fails the step that asked; a
// lost connection goes up to the cycle, which leaves the trigger for the next one.
template <class F>
bool TryRead(F&& read) {
  try {
    read();
    return true;
  } catch (const qdb::DbError&) {
    return false;
  }
}

// Every row of the StockCode, in the order they were created: the first is
// the item's own row, and a parent's rows are ranged in that order.
std::string GSMMasterSQL(const std::string& stockCode) {
  return std::string("SELECT * FROM GSMMaster") + " WHERE [StockCode] = " + Q(stockCode) + " ORDER BY [RecID]";
}

bool gsmrg_ReadGSMMaster(SvrContext& ctx, Ranging& rg, qdb::ResultSet& rows) {
  auto master = qshell::pk_ReadHQ(ctx, GSMMasterSQL(rg.input.StockCode));
  if (!master.ok) return false;
  rows = std::move(master.rows);
  const bool read = TryRead([&] {
    if (!rows.Eof()) {
      rg.StockType = rows["StockType"].AsString();
      rg.Description1 = rows["Description1"].AsString();
    }
  });
  return read && !rows.Eof();
}

FindResult gsmrg_FindStockItem(SvrContext& ctx, Ranging& rg, const std::string& branch, const std::string& stockCode,
                               const std::string& linkCode) {
  qdb::ResultSet rs;
  auto item = qshell::pk_ReadHQ(ctx, std::string("SELECT [RecID] FROM STKMaster") + " WHERE [CO] = " + Q(ctx.CO) +
                                 "   AND [Branch] = " + Q(branch) + "   AND [StockCode] = " + Q(stockCode) +
                                 "   AND [LinkCode] = " + Q(linkCode) + " ORDER BY [RecID]");
  if (!item.ok) return FindResult::Failed;
  rs = std::move(item.rows);
  const bool read = TryRead([&] {
    if (!rs.Eof()) rg.RecID = rs["RecID"].AsInteger();
  });
  if (!read) return FindResult::Failed;
  return rs.Eof() ? FindResult::NotFound : FindResult::Found;
}

bool gsmrg_WriteTrigger(SvrContext& ctx, const std::string& branch, const std::string& txTp,
                        const std::string& stockCode, const std::string& linkCode, const std::string& description1,
                        const std::string& priceCode) {
  qrec::TSvrTrig trig(ctx.vData.Quenlor);
  trig.Prepare();
  trig.CO = ctx.CO;
  trig.Branch = branch;
  trig.TxTp = txTp;
  trig.StockCode = stockCode;
  trig.LinkCode = linkCode;
  trig.Description1 = description1;
  trig.PriceCode = priceCode;
  return qshell::pk_AddRecordRow(ctx, trig, [](const std::string&) { return false; });
}

// The audit rows of one call all name the item asked for and its first row's
// description, also when a variant row is written.
bool gsmrg_WriteAudit(SvrContext& ctx, const Ranging& rg, const std::string& formCode, const std::string& fieldName,
                      const std::string& newText) {
  qrec::TSysAudit audit;
  audit.Prepare();
  audit.CO = ctx.CO;
  audit.Branch = rg.input.Branch;
  audit.MODCode = "GSM";
  audit.FormCode = formCode;
  audit.StockCode = rg.input.StockCode;
  audit.LinkCode = rg.input.LinkCode;
  audit.Description1 = rg.Description1;
  audit.FieldName = fieldName;
  audit.FieldDesc = fieldName;
  audit.NewText = newText;
  audit.DTODate = qshell::sg_Date(ctx);
  audit.DTOTime = qshell::sg_Time();
  audit.DTOUser = ctx.SvrUser;
  audit.DTOMACID = ctx.MacID;
  return qshell::pk_AddRecordRow(ctx, audit, [](const std::string&) { return false; });
}

bool gsmrg_AddPrice(SvrContext& ctx, const Ranging& rg, const std::string& branch, const std::string& stockCode,
                    const std::string& linkCode) {
  qdb::ResultSet price;
  auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT * FROM GSMPrice") + " WHERE [StockCode] = " + Q(stockCode) +
                                        "   AND [LinkCode] = " + Q(linkCode) + "   AND [PriceCode] = " + Q(kPriceCode) +
                                        " ORDER BY [RecID]");
  if (!read.ok) return false;
  price = std::move(read.rows);
  if (price.Eof()) return false;
  qshell::sg_AddSQL(ctx,
                    qrec::CopyInsert("STKPrice", qrec::STKPriceColumns(), price, {{"CO", ctx.CO}, {"Branch", branch}}));
  return gsmrg_WriteAudit(ctx, rg, "GSMSPA", "RANGE", "Range Price to Branch : " + branch);
}

// Builds one row's statements into an emptied SQLBatch and runs them as one
// transaction; a row that cannot be built leaves the batch empty.
template <class F>
bool RunRowBatch(SvrContext& ctx, F&& build) {
  qshell::pk_RequireEmptyBatch(ctx, "gsmrg_Process");
  qshell::sg_ClearSQL(ctx);
  bool built = false;
  try {
    built = build();
  } catch (const qdb::DbError&) {
    built = false;  // a group value that is not of its column's kind
  }
  if (!built) {
    qshell::sg_ClearSQL(ctx);
    return false;
  }
  return qshell::sg_ExecSQL(ctx);
}

// Creates the branch's STKMaster row (and, but for a parent, its price) from
// the group row: the stamps stay the group row's.
bool gsmrg_AddStockItem(SvrContext& ctx, const Ranging& rg, const std::string& branch, const qdb::ResultSet& row) {
  return RunRowBatch(ctx, [&] {
    const std::string stockCode = row["StockCode"].AsString();
    const std::string linkCode = row["LinkCode"].AsString();
    const std::string description1 = row["Description1"].AsString();
    const bool parent = row["StockType"].AsString() == "P";
    qshell::sg_AddSQL(
        ctx, qrec::CopyInsert("STKMaster", qrec::STKMasterColumns(), row, {{"CO", ctx.CO}, {"Branch", branch}}));
    if (!parent && !gsmrg_AddPrice(ctx, rg, branch, stockCode, linkCode)) return false;
    if (!gsmrg_WriteTrigger(ctx, branch, "STKMSA", stockCode, linkCode, description1, "")) return false;
    if (!parent && !gsmrg_WriteTrigger(ctx, branch, "STKSPA", stockCode, linkCode, description1, kPriceCode))
      return false;
    return gsmrg_WriteAudit(ctx, rg, "GSMRGA", "RANGE", "Range to Branch : " + branch);
  });
}

bool gsmrg_UpdateStockItem(SvrContext& ctx, const Ranging& rg, const std::string& branch, int64_t recId,
                           const qdb::ResultSet& row) {
  const std::string stockCode = row["StockCode"].AsString();
  const std::string linkCode = row["LinkCode"].AsString();
  const std::string description1 = row["Description1"].AsString();
  qshell::sg_AddSQL(ctx, "UPDATE STKMaster SET " + qrec::CopyAssignments(qrec::STKMasterUpdateColumns(), row) +
                             " WHERE [RecID] = " + qplat::QI(recId));
  return gsmrg_WriteTrigger(ctx, branch, "STKMSU", stockCode, linkCode, description1, "") &&
         gsmrg_WriteTrigger(ctx, branch, "STKSPU", stockCode, linkCode, description1, kPriceCode) &&
         gsmrg_WriteAudit(ctx, rg, "GSMRGU", "RANGE", "Range Update to Branch : " + branch);
}

// Refreshes the branch's rows of the item from the group row, all in one
// transaction; no row to refresh is no work and no failure.
bool gsmrg_Update_Ranged_Items(SvrContext& ctx, const Ranging& rg, const std::string& stockCode,
                               const std::string& linkCode, const qdb::ResultSet& groupRow) {
  qdb::ResultSet rows;
  auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT [RecID], [CO], [Branch] FROM STKMaster ") +
                                       " WHERE [CO] = " + Q(ctx.CO) + " AND [Branch] = " + Q(rg.input.Branch) +
                                       " AND [StockCode] = " + Q(stockCode) + " AND [LinkCode] = " + Q(linkCode) +
                                       " ORDER BY [RecID]");
  if (!read.ok) return false;
  rows = std::move(read.rows);
  if (rows.Eof()) return true;
  return RunRowBatch(ctx, [&] {
    for (rows.First(); !rows.Eof(); rows.Next())
      if (!gsmrg_UpdateStockItem(ctx, rg, rows["Branch"].AsString(), rows["RecID"].AsInteger(), groupRow)) return false;
    return true;
  });
}

// What ranging does with a group row the branch holds already: a ranging
// refreshes it; completing a parent whose ranging was cut short leaves it as
// the ranging that got that far left it.
enum class HeldRow { Refresh, Leave };

// Ranges one group row: created when the branch lacks it, else as held says.
// The look-up that decides which runs in the row's transaction, so another
// server ranging the same item cannot create it in between and have it
// created twice.
bool RangeRow(SvrContext& ctx, Ranging& rg, const qdb::ResultSet& row, const std::string& stockCode,
              const std::string& linkCode, HeldRow held = HeldRow::Refresh) {
  qshell::HqTransaction ranged(ctx);
  bool written = false;
  switch (gsmrg_FindStockItem(ctx, rg, rg.input.Branch, stockCode, linkCode)) {
    case FindResult::Found:
      if (held == HeldRow::Leave) return true;
      written = gsmrg_Update_Ranged_Items(ctx, rg, stockCode, linkCode, row);
      break;
    case FindResult::NotFound: written = gsmrg_AddStockItem(ctx, rg, rg.input.Branch, row); break;
    case FindResult::Failed: break;
  }
  return written && ranged.Commit();
}

// Every row of the parent, one transaction each, in the group master's order.
bool gsmrg_ParentChild(SvrContext& ctx, Ranging& rg, HeldRow held = HeldRow::Refresh) {
  qdb::ResultSet rows;
  auto read = qshell::pk_ReadHQ(ctx, GSMMasterSQL(rg.input.StockCode));
  if (!read.ok) return false;
  rows = std::move(read.rows);
  if (rows.Eof()) return false;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    std::string stockCode, linkCode;
    if (!TryRead([&] {
          stockCode = rows["StockCode"].AsString();
          linkCode = rows["LinkCode"].AsString();
        }))
      return false;
    if (!RangeRow(ctx, rg, rows, stockCode, linkCode, held)) return false;
  }
  return true;
}

}  // namespace

bool gsmrg_CompleteParent(SvrContext& ctx, const RangingInputRec& input) {
  Ranging rg;
  rg.input = input;
  qdb::ResultSet rows;
  if (!gsmrg_ReadGSMMaster(ctx, rg, rows)) return false;
  if (qplat::Trim(rg.input.Branch).empty()) return false;
  if (rg.StockType != "P") return true;
  return gsmrg_ParentChild(ctx, rg, HeldRow::Leave);
}

bool gsmrg_Process(SvrContext& ctx, const RangingInputRec& input) {
  Ranging rg;
  rg.input = input;
  qdb::ResultSet first;
  if (!gsmrg_ReadGSMMaster(ctx, rg, first)) return false;
  if (qplat::Trim(rg.input.Branch).empty()) return false;
  if (rg.StockType == "P") return gsmrg_ParentChild(ctx, rg);
  return RangeRow(ctx, rg, first, rg.input.StockCode, rg.input.LinkCode);
}

}  // namespace SysGSMRanging
