/*
 * Releases the stock a laybye held by adding STKBalance delta rows, through one Release run per
 * call, for either the refund or the expiry. Run reads the laybye's lines from the branch and each
 * line's item from HQ's STKMaster. A kit is expanded through STKKitMaster into its components, and
 * any other item is released directly. The two members share this code and differ only by a Member
 * record: dialog codes, the dialogs' unit, the routine prefix, and the expiry's move of stock to
 * the default warehouse. The first failure stops the run with its message in `error`.
 */
#include "debtors/LaybyeStockRelease.h"

#include "platform/Formats.h"
#include "records/vtStkBalance.h"
#include "shell/ProcessorKit.h"

namespace LaybyeStockRelease {

using qplat::Q;
using qshell::SvrContext;

namespace {

// What sets the two members apart: their dialogs and the expiry's move.
struct Member {
  // Selects the expiry's table names, the "slbe_" routine prefix, the DefaultWH read and the
  // warehouse move.
  bool expiry;
  const char* unit;
  const char* noLines;  // dialog codes, in the order of the failures below
  const char* linesSql;
  const char* itemSql;
  const char* kitSql;
  const char* componentMissing;
  const char* componentRefused;
  const char* singleRefused;
};

const Member kRefund{false, "SysLaybyeRefund", "LBR-013", "LBR-014", "LBR-015", "LBR-016", "LBR-017", "LBR-018",
                     "LBR-019"};
const Member kExpiry{true, "SysLaybyeExpiry", "LBE-006", "LBE-007", "LBE-008", "LBE-009", "LBE-010", "LBE-011",
                     "LBE-012"};

// Item types that hold no stock of their own.
bool NoBalance(const std::string& stockType) {
  // Upper-cased first, so the test ignores case; a blank type or any other type has a balance of
  // its own.
  const std::string t = qplat::UpperCase(stockType);
  return t == "K" || t == "M" || t == "X";
}

struct Release {
  SvrContext& ctx;
  const Member& m;
  const std::string& LBNo;
  // Receives the message of the failure that stopped the run; Fail sets it for every failure that
  // shows a dialog.
  std::string& error;
  // Stamped once per Run, so every row of one release carries the same date and time.
  std::string today, now;

  bool Fail(const std::string& code, const std::string& message, const std::string& routine) {
    qshell::sg_ShowError(ctx, code, message, m.unit, routine);
    error = message;
    return false;
  }

  bool Read(bool hq, qdb::ResultSet& out, const std::string& sql, const std::string& code,
            const std::string& table, const std::string& routine) {
    // `hq` picks HQ's database; only the laybye lines come from the branch.
    auto read = hq ? qshell::pk_ReadHQ(ctx, sql) : qshell::pk_ReadBranch(ctx, sql);
    if (!read.ok) return Fail(code, "SQL Error on Table: " + table + "\r" + read.error, routine);
    out = std::move(read.rows);
    return true;
  }

  // One delta of one item at one warehouse.
  bool Balance(const std::string& stockCode, const std::string& wh, double laybye, double onhand,
               const std::string& code, const std::string& text, const std::string& routine) {
    // `laybye` and `onhand` are the signed quantities written to the row. CO, Branch = SHSTK, the
    // laybye number as last invoice and the run's stamps are the same on every row.
    qrec::TStkBalance b;
    b.Prepare();
    b.CO = ctx.CO;
    b.Branch = ctx.SHSTK;
    b.StockCode = stockCode;
    b.WH = wh;
    b.Laybye = laybye;
    b.Onhand = onhand;
    b.LastInvoiceNo = LBNo;
    b.DTODate = today;
    b.DTOTime = now;
    b.DTOUser = ctx.SvrUser;
    b.DTOMacID = ctx.MacID;
    // A refused row fails with the caller's text, a carriage return and the record's result.
    return qshell::pk_AddRecordRow(
        ctx, b, [&](const std::string& result) { return Fail(code, text + "\r" + result, routine); });
  }

  std::string Routine(const char* step) const { return std::string(m.expiry ? "slbe_" : "slbr_") + step; }

  bool KitProcess(const qdb::ResultSet& line) {
    const std::string stockCode = line["StockCode"].AsString();
    const std::string wh = line["WH"].AsString();
    const double linkQty = line["LinkQty"].AsFloat();
    qdb::ResultSet kit;
    if (!Read(true, kit,
              "SELECT * FROM STKKitMaster WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) + "   AND [Branch] = " +
                  Q(ctx.SHSTK) + "   AND [StockCode] = " + Q(stockCode) + " ORDER BY [KitStockCode]",
              m.kitSql, "STKKitMaster", Routine("KITProcess")))
      return false;
    // A kit with no component rows releases nothing and returns true.
    for (; !kit.Eof(); kit.Next()) {
      const std::string childCode = kit["KitStockCode"].AsString();
      const std::string childLink = kit["KitLinkCode"].AsString();
      qdb::ResultSet item;
      // Both a read error and a missing component use the componentMissing dialog code.
      if (!Read(true, item,
                "SELECT [StockType], [QtyDecimal], [Units]  FROM STKMaster WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) +
                    "   AND [Branch] = " + Q(ctx.SHSTK) + "   AND [StockCode] = " + Q(childCode) +
                    "   AND [LinkCode] = " + Q(childLink),
                m.componentMissing, "STKMASTER", Routine("Kit_Get_STKMaster")))
        return false;
      if (item.Eof())
        return Fail(m.componentMissing,
                    "System Error : Kit Child Item NOT Found\rParent Stock Code: " + stockCode +
                        "\rChild Stock Code: " + childCode + "\rChild Link Code: " + childLink,
                    Routine("Kit_Get_STKMaster"));
      // The component quantity is its Units times the kit's KitQty times the line's LinkQty,
      // rounded to the component's QtyDecimal. For example, Units 2, KitQty 3 and LinkQty 1.5 give
      // 9. Every component is released from the parent line's warehouse.
      const double q = qshell::sg_Round(static_cast<int>(item["QtyDecimal"].AsInteger()),
                                        static_cast<double>(item["Units"].AsInteger()) *
                                            kit["KitQty"].AsFloat() * linkQty);
      // Components without a balance of their own are skipped, but only after they have been
      // looked up.
      if (NoBalance(item["StockType"].AsString())) continue;
      if (!Balance(childCode, wh, -q, 0, m.componentRefused, "Error Writing KIT Balance ", Routine("Kit_STKBalance")))
        return false;
    }
    return true;
  }

  bool SingleRelease(const qdb::ResultSet& line, const std::string& stockType, int qtyDecimal,
                     const std::string& defaultWH) {
    if (NoBalance(stockType)) return true;
    const std::string stockCode = line["StockCode"].AsString();
    const std::string wh = line["WH"].AsString();
    const double q = qshell::sg_Round(qtyDecimal, line["LinkQty"].AsFloat());
    const std::string routine = Routine("Update_STKBALANCE");
    const char* text = "Error Updating STKBALANCE :";
    // The stock moves only for the expiry, when company parameter 53 is "I" and the line's
    // warehouse differs from the default after trailing spaces are trimmed and case is ignored.
    // For example, with q 2, line WH "02" and default "01", warehouse "01" gains Onhand 2 and "02"
    // loses Laybye 2 and Onhand 2.
    if (m.expiry && ctx.ParamTables.par_CO[53] == "I" && !qplat::SameText(qplat::TrimRight(wh),
                                                                           qplat::TrimRight(defaultWH))) {
      return Balance(stockCode, defaultWH, 0, q, m.singleRefused, text, routine) &&
             Balance(stockCode, wh, -q, -q, m.singleRefused, text, routine);
    }
    // Otherwise only the line warehouse's laybye quantity falls by q.
    return Balance(stockCode, wh, -q, 0, m.singleRefused, text, routine);
  }

  bool Run() {
    today = qshell::sg_Date(ctx, 0);
    now = qshell::sg_Time();
    qdb::ResultSet lines;
    if (!Read(false, lines,
              "SELECT * FROM POSLBDetail WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) + "   AND [Branch] = " +
                  Q(ctx.BRANCH) + "   AND [DocNo] = " + Q(LBNo),
              m.linesSql, m.expiry ? "POSLBDetail" : "POSLBDETAILS", m.expiry ? "slbe_Process_Details"
                                                                              : "slbr_Process_Details"))
      return false;
    // A laybye without lines is an error, not an empty release.
    if (lines.Eof())
      return Fail(m.noLines,
                  m.expiry ? "System Error : Laybye Details not found for : " + LBNo
                           : "System Error : Laybye Details not found for: \"" + LBNo + "\"",
                  m.expiry ? "slbe_Process_Details" : "slbr_Process_Details");
    for (; !lines.Eof(); lines.Next()) {
      // Lines whose own type is "H" are skipped before any item lookup.
      if (lines["StockType"].AsString() == "H") continue;
      const std::string stockCode = lines["StockCode"].AsString();
      qdb::ResultSet item;
      if (!Read(true, item,
                std::string(m.expiry ? "SELECT [StockType], [DefaultWH], [QtyDecimal]"
                                     : "SELECT [StockType], [QtyDecimal]") +
                    "  FROM STKMaster WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) + "   AND [Branch] = " +
                    Q(ctx.SHSTK) + "   AND [StockCode] = " + Q(stockCode) + "   AND [LinkCode] = " +
                    Q(lines["LinkCode"].AsString()),
                m.itemSql, "STKMaster", Routine("GetStockMaster")))
        return false;
      // A missing item sets `error` with the trigger's document number but, unlike the other
      // failures, shows no dialog.
      if (item.Eof()) {
        error = "Error Reading STKMaster Stock Item : " + stockCode + ", " + ctx.CurTrig.DocNo;
        return false;
      }
      // The item's type stands for the line's from here on.
      const std::string stockType = item["StockType"].AsString();
      std::string defaultWH;
      if (m.expiry) {
        defaultWH = item["DefaultWH"].AsString();
        // A blank DefaultWH falls back to branch parameter 1.
        if (qplat::Trim(defaultWH).empty()) defaultWH = ctx.ParamTables.par_Branch[1];
      }
      // A "K" item is released through its components; every other type goes to SingleRelease,
      // which skips the no-balance types.
      const bool ok = stockType == "K"
                          ? KitProcess(lines)
                          : SingleRelease(lines, stockType, static_cast<int>(item["QtyDecimal"].AsInteger()), defaultWH);
      if (!ok) return false;
    }
    return true;
  }
};

}  // namespace

bool slbr_Process_Details(SvrContext& ctx, const std::string& LBNo, std::string& error) {
  // today and now start empty and are filled by Run before any row is written.
  return Release{ctx, kRefund, LBNo, error, {}, {}}.Run();
}

bool slbe_Process_Details(SvrContext& ctx, const std::string& LBNo, std::string& error) {
  return Release{ctx, kExpiry, LBNo, error, {}, {}}.Run();
}

}  // namespace LaybyeStockRelease
