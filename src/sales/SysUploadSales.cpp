#include "sales/SysUploadSales.h"

#include <set>
#include <utility>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "posting/SysDEBBalance_ReCalc.h"
#include "records/DocNoCut.h"
#include "records/FirstHeldRows.h"
#include "posting/DocRowWrite.h"
#include "records/RowCopy.h"
#include "posting/SysWriteSvrTrig.h"
#include "records/TableColumns.h"
#include "records/Upsert.h"
#include "posting/WooStockQty.h"
#include "records/vtDOCBins.h"
#include "records/vtDOCDetLineDisp.h"
#include "records/vtDOCSerials.h"
#include "records/vtDOCSignatures.h"
#include "records/vtDOCSizes.h"
#include "records/vtDebTxan.h"
#include "records/vtDocDetails.h"
#include "records/vtDocHeader.h"
#include "records/vtDocPayments.h"
#include "records/vtGlgAccTxans.h"
#include "records/vtGlgPosting.h"
#include "records/vtStkTxan.h"
#include "records/vtSvrTrig.h"
#include "shell/DataUMod.h"
#include "shell/ProcessorKit.h"

namespace SysUploadSales {

using qplat::Q;
using qplat::QF;
using qplat::QI;
using qplat::SameText;
using qplat::Trim;
using qshell::sg_AddSQL;
using qshell::sg_AddSQL2;
using qshell::sg_Log;
using qshell::SvrContext;

namespace {

constexpr auto T = qrec::CopyKind::Text;
constexpr auto F = qrec::CopyKind::Float;
constexpr auto I = qrec::CopyKind::Integer;

// Everything one upload shares between its steps; made fresh for each trigger,
// so nothing of an earlier document leaks into the next.
struct SalesUploadState {
  std::string DocNo, TranDate, SourceBranch, TxTp, Account, DrCr, DocType;
  int TranYear = 0, TranMonth = 0, TranDay = 0;
  int64_t AP = 0;
  std::string PostingAccount, DebtorType, InterCompany, ICCompanyCode, ICBranchCode, ICCrdAccount;
  std::string PostDate, PostTime;
  int64_t GLTrace = 0;
  // The already-posted test found the document's debtor or ledger rows.
  bool AlreadyPosted = false;
  // Branch rows of the document.
  qdb::ResultSet header, lines, payments, sizes, serials, bins, lineDisp, signatures;
  // HQ copy of the header, read for the posting.
  qdb::ResultSet hqHeader;
  // Items whose stock transactions this upload already copied.
  std::set<std::pair<std::string, std::string>> txanCopied;
};

struct Upload {
  SvrContext& ctx;
  SalesUploadState st;

  // The "P" prefix of the posting's messages.
  std::string P() const { return qshell::pk_TriggerTag(ctx); }

  // Every failed step ends the trigger "5" with its message, logged unless
  // the step logged its own line.
  bool Fail(const std::string& message, bool log = true) {
    if (log) sg_Log(ctx, message);
    return qshell::sg_TriggerFailed(ctx, message);
  }

  // A batch that did not commit names the step and the database's text.
  bool RunBatch(const std::string& step) {
    if (qshell::pk_ExecBatch(ctx, "[SysUploadSales - " + step + "]", "SQL Error: ")) return true;
    sg_Log(ctx, ctx.CurTrig.ReturnMsg);
    return false;
  }
  bool RunBatch2(const std::string& step) {
    if (qshell::pk_ExecBatch2(ctx, "[SysUploadSales - " + step + "]", "SQL Error: ")) return true;
    sg_Log(ctx, ctx.CurTrig.ReturnMsg);
    return false;
  }

  bool IsAccountType() const {
    return SameText(ctx.CurTrig.TxTp, "POSASL") || SameText(ctx.CurTrig.TxTp, "POSART");
  }

  // ---- Source read and replacement of the HQ copy --------------------------

  bool ReadBranch(qdb::ResultSet& out, const std::string& table, const std::string& sql) {
    auto read = qshell::pk_ReadBranch(ctx, sql);
    if (!read.ok) return Fail("[SysUploadSales - sud_RetrieveSourceData] - SQL Error reading " + table + ": " + read.error);
    out = std::move(read.rows);
    return true;
  }

  bool sud_RetrieveSourceData() {
    const auto& t = ctx.CurTrig;
    const std::string keyDoc = " WHERE [CO] = " + Q(t.CO) + "   AND [SourceBranch] = " + Q(t.Branch) +
                               "   AND [TxTp] = " + Q(t.TxTp) + "   AND [DocNo] = " + Q(t.DocNo) +
                               "   AND [Account] = " + Q(t.Account);
    const std::string keySub = " WHERE [CO] = " + Q(t.CO) + "   AND [Branch] = " + Q(ctx.SHDEB) +
                               "   AND [TxTp] = " + Q(t.TxTp) + "   AND [DocNo] = " + Q(t.DocNo);
    if (!ReadBranch(st.header, "DOCHeader",
                    "SELECT * FROM DOCHeader WITH (NOLOCK) WHERE [CO] = " + Q(t.CO) + "   AND [SourceBranch] = " +
                        Q(t.Branch) + "   AND [Account] = " + Q(t.Account) + "   AND [TxTp] = " + Q(t.TxTp) +
                        "   AND [DocNo] = " + Q(t.DocNo)) ||
        !ReadBranch(st.lines, "DOCDetails", "SELECT * FROM DOCDetails WITH (NOLOCK)" + keyDoc + " ORDER BY [LineNo]") ||
        !ReadBranch(st.payments, "DOCPayments", "SELECT * FROM DOCPayments WITH (NOLOCK)" + keyDoc) ||
        !ReadBranch(st.sizes, "DOCSizes", "SELECT * FROM DOCSizes WITH (NOLOCK)" + keySub + " ORDER BY [LineNo]") ||
        !ReadBranch(st.serials, "DOCSerials", "SELECT * FROM DOCSerials WITH (NOLOCK)" + keySub + " ORDER BY [LineNo]") ||
        !ReadBranch(st.bins, "DOCBins", "SELECT * FROM DOCBins WITH (NOLOCK)" + keySub + " ORDER BY [LineNo]") ||
        !ReadBranch(st.lineDisp, "DOCDetLineDisp", "SELECT * FROM DOCDetLineDisp WITH (NOLOCK)" + keySub) ||
        !ReadBranch(st.signatures, "DOCSignatures",
                    "SELECT * FROM DOCSignatures WITH (NOLOCK) WHERE [CO] = " + Q(t.CO) + "   AND [SourceBranch] = " +
                        Q(t.Branch) + "   AND [TxTp] = " + Q(t.TxTp) + "   AND [DocNo] = " + Q(t.DocNo)))
      return false;
    if (st.header.Eof()) return Fail("[SysUploadSales - sud_RetrieveSourceData] - Source Document not found");
    st.TranDate = st.header["TranDate"].AsString();
    st.SourceBranch = st.header["SourceBranch"].AsString();
    st.Account = st.header["Account"].AsString();
    st.TxTp = st.header["TxTp"].AsString();
    st.DrCr = st.header["DrCr"].AsString();
    if (SameText(st.DrCr, "D")) st.DocType = "I";
    if (SameText(st.DrCr, "C")) st.DocType = "C";
    return true;
  }

  // The narrowest DocNo the document's rows carry: lines and sub-rows keep
  // 15 characters, stock transactions 20.
  static int RowsDocNoWidth() {
    using namespace qrec;
    return NarrowestDocNo<TDocDetails, TDOCSizes, TDOCSerials, TDOCBins, TDOCDetLineDisp, TDOCSignatures,
                          TStkTxan>();
  }

  bool sud_ValidateSalesData() {
    const auto& t = ctx.CurTrig;
    qdb::ResultSet rs;
    try {
      // A number whose cut rows would meet another document's is refused
      // before anything is deleted or written.
      const int width = RowsDocNoWidth();
      const std::string candidates =
          qrec::DocNoCutCandidates("DOCHeader",
                                   " WHERE [CO] = " + Q(t.CO) + "   AND [SourceBranch] = " + Q(t.Branch) +
                                       "   AND [TxTp] = " + Q(t.TxTp),
                                   t.DocNo, width);
      if (!candidates.empty()) {
        auto read = qshell::pk_ReadHQ(ctx, candidates);
        if (!read.ok)
          return Fail(std::string("[SysUploadSales - sud_ValidateSalesData] SQL Error reading DOCHeader") + "\r" +
                      read.error);
        rs = std::move(read.rows);
        const std::string other = qrec::DocNoSharingCut(rs, t.DocNo, width);
        if (!other.empty())
          return Fail("[SysUploadSales - sud_ValidateSalesData] - " +
                      qrec::DocNoCutClash(t.DocNo, other, width, "DOCDetails.DocNo"));
      }
      auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT [RecID], [TranDate], [SourceBranch]") +
                                   "  FROM [DOCHeader] WITH (NOLOCK) " + " WHERE [CO] = " + Q(t.CO) +
                                   "   AND [SourceBranch] = " + Q(t.Branch) + "   AND [TxTp] = " + Q(t.TxTp) +
                                   "   AND [DocNo] = " + Q(t.DocNo) + "   AND [Account] = " + Q(t.Account));
      if (!read.ok)
        return Fail(std::string("[SysUploadSales - sud_ValidateSalesData] SQL Error reading DOCHeader") + "\r" +
                    read.error);
      rs = std::move(read.rows);
    } catch (const qdb::DbError& e) {
      return Fail(std::string("[SysUploadSales - sud_ValidateSalesData] SQL Error reading DOCHeader") + "\r" +
                  e.what());
    }
    return sud_DeleteTargetData(!rs.Eof());
  }

  // Joins the upload's transaction: HQ's earlier copy goes only with the
  // rows that replace it. The document's HQ stock transactions go even when
  // HQ holds no header, so a movement is never counted twice whatever an
  // older run left. Each table's rows are found by the number as its record
  // class stored it: cut to the table's width.
  bool sud_DeleteTargetData(bool hasCopy) {
    using namespace qrec;
    const auto& t = ctx.CurTrig;
    const std::string keyDoc = " WHERE [CO] = " + Q(t.CO) + "   AND [SourceBranch] = " + Q(t.Branch) +
                               "   AND [TxTp] = " + Q(t.TxTp) + "   AND [DocNo] = ";
    const std::string keyAccount = "   AND [Account] = " + Q(t.Account);
    const std::string keySub = " WHERE [CO] = " + Q(t.CO) + "   AND [Branch] = " + Q(ctx.SHDEB) +
                               "   AND [TxTp] = " + Q(t.TxTp) + "   AND [DocNo] = ";
    qshell::sg_ClearSQL(ctx);
    if (hasCopy) {
      // The sub-rows of every branch's document of the number share the
      // debtor-sharing branch's key: only their source branch parts them.
      // They go before the header, which tells whose rows without a source
      // branch are.
      const std::string headerKey = keySub + TDocHeader::QAs("DocNo", t.DocNo);
      sg_AddSQL(ctx, "DELETE FROM DOCSizes" + keySub + TDOCSizes::QAs("DocNo", t.DocNo) + "   AND " +
                         SubRowsOfDocument<TDOCSizes>(headerKey));
      sg_AddSQL(ctx, "DELETE FROM DOCSerials" + keySub + TDOCSerials::QAs("DocNo", t.DocNo) + "   AND " +
                         SubRowsOfDocument<TDOCSerials>(headerKey));
      sg_AddSQL(ctx, "DELETE FROM DOCBins" + keySub + TDOCBins::QAs("DocNo", t.DocNo) + "   AND " +
                         SubRowsOfDocument<TDOCBins>(headerKey));
      sg_AddSQL(ctx, "DELETE FROM DOCDetLineDisp" + keySub + TDOCDetLineDisp::QAs("DocNo", t.DocNo) + "   AND " +
                         SubRowsOfDocument<TDOCDetLineDisp>(headerKey));
      sg_AddSQL(ctx, "DELETE FROM DOCHeader WHERE [CO] = " + Q(t.CO) + "   AND [SourceBranch] = " + Q(t.Branch) +
                         "   AND [Account] = " + Q(t.Account) + "   AND [TxTp] = " + Q(t.TxTp) +
                         "   AND [DocNo] = " + TDocHeader::QAs("DocNo", t.DocNo));
      sg_AddSQL(ctx, "DELETE FROM DOCDetails" + keyDoc + TDocDetails::QAs("DocNo", t.DocNo) + keyAccount);
      sg_AddSQL(ctx, "DELETE FROM DOCPayments" + keyDoc + TDocPayments::QAs("DocNo", t.DocNo) + keyAccount);
      // By the key the signatures are read with, so the copy is really replaced.
      sg_AddSQL(ctx, "DELETE FROM DOCSignatures WHERE [CO] = " + Q(t.CO) + "   AND [SourceBranch] = " +
                         Q(t.Branch) + "   AND [TxTp] = " + Q(t.TxTp) + "   AND [DocNo] = " +
                         TDOCSignatures::QAs("DocNo", t.DocNo));
    }
    sg_AddSQL(ctx, "DELETE FROM STKTxan WHERE [CO] = " + Q(t.CO) + "   AND [Branch] = " + Q(t.Branch) +
                       "   AND [DocNo] = " + TStkTxan::QAs("DocNo", t.DocNo) + "   AND [TxTp] = " + Q(t.TxTp));
    return RunBatch("sud_DeleteTargetData");
  }

  // The trigger's document's own rows of a sub-row table, as the class
  // writes the source branch.
  template <class R>
  std::string SubRowsOfDocument(const std::string& headerKey) const {
    return qrec::OwnOrFirstHeldRows("DOCHeader", headerKey, R::QAs("SourceBranch", ctx.CurTrig.Branch));
  }

  // ---- Document write ------------------------------------------------------

  template <class R, class Make>
  bool WriteRows(qdb::ResultSet& rows, const std::string& routine, Make make) {
    return WriteRows<R>(rows, routine, make, [](R&) {});
  }
  // `stamp` sets what HQ writes itself after the branch row is copied.
  template <class R, class Make, class Stamp>
  bool WriteRows(qdb::ResultSet& rows, const std::string& routine, Make make, Stamp stamp) {
    for (rows.First(); !rows.Eof(); rows.Next()) {
      R rec = make();
      rec.Prepare();
      qrec::CopyRow(rec, rows);
      stamp(rec);
      if (!qpost::AddDocRow(ctx, rec, routine)) return false;
    }
    return true;
  }

  bool sud_WriteTargetData() {
    if (std::sscanf(st.TranDate.c_str(), "%d/%d/%d", &st.TranYear, &st.TranMonth, &st.TranDay) != 3)
      return Fail("[SysUploadSales - sud_WriteTargetData] - Invalid TranDate : " + st.TranDate);
    qshell::sg_ClearSQL(ctx);
    // Header: the current header row only.
    {
      qrec::TDocHeader h(ctx.vData.Quenlor);
      h.Prepare();
      qrec::CopyRow(h, st.header);
      h.DocTable = "DOC";
      if (!qpost::AddDocRow(ctx, h, "sud_WriteDOCHeader")) return false;
    }
    if (!sud_WriteDOCDetails()) return false;
    // The sub-rows carry the branch whose document they are.
    const auto source = [&](auto& rec) { rec.SourceBranch = ctx.CurTrig.Branch; };
    if (!WriteRows<qrec::TDocPayments>(st.payments, "sud_WriteDOCPayments", [] { return qrec::TDocPayments(); }) ||
        !WriteRows<qrec::TDOCSizes>(st.sizes, "sud_WriteDOCSizes", [] { return qrec::TDOCSizes(); }, source) ||
        !WriteRows<qrec::TDOCSerials>(st.serials, "sud_WriteDOCSerials", [] { return qrec::TDOCSerials(); },
                                      source) ||
        !WriteRows<qrec::TDOCBins>(st.bins, "sud_WriteDOCBins", [] { return qrec::TDOCBins(); }, source) ||
        !WriteRows<qrec::TDOCDetLineDisp>(st.lineDisp, "sud_WriteDOCDetLineDisp",
                                          [] { return qrec::TDOCDetLineDisp(); }, source) ||
        !WriteRows<qrec::TDOCSignatures>(st.signatures, "sud_WriteDOCSignatures",
                                         [] { return qrec::TDOCSignatures(); }))
      return false;
    return RunBatch("sud_WriteTargetData");
  }

  // The lines' stock mirror (balances, daily statistics, stock transactions,
  // kit sales) runs inside the upload's transaction: it commits with the
  // document, so a line, a payment or a sub-row that fails leaves no stock
  // movement behind.
  bool sud_WriteDOCDetails() {
    for (st.lines.First(); !st.lines.Eof(); st.lines.Next()) {
      const std::string stockCode = st.lines["StockCode"].AsString();
      const std::string linkCode = st.lines["LinkCode"].AsString();
      const std::string wh = st.lines["WH"].AsString();
      const std::string stockType = st.lines["StockType"].AsString();
      qrec::TDocDetails d;
      d.Prepare();
      qrec::CopyRow(d, st.lines);
      d.DocTable = "DOC";
      if (!qpost::AddDocRow(ctx, d, "sud_WriteDOCDetails")) return false;
      if (SameText(stockType, "K")) {
        if (!sud_KITProcess(stockCode, wh)) return false;
      } else {
        if (!sud_UpdateSTKBalance(stockCode, wh) || !sud_UpdateSTKDailyStats(stockCode, linkCode) ||
            !sud_UpdateSTKTxan(stockCode, linkCode))
          return false;
      }
    }
    return true;
  }

  // ---- Stock mirror of sale lines ------------------------------------------

  std::string Period() const {
    char b[16];
    std::snprintf(b, sizeof b, "%d%02d", st.TranYear, st.TranMonth);
    return b;
  }
  std::string DayNo() const { return std::to_string(st.TranDay); }

  // Reads branch rows for a mirror; on a database error fails with the message and logs.
  bool ReadMirror(qdb::ResultSet& out, const std::string& sql, const std::string& message, const std::string& logged,
                  bool messageCarriesText) {
    auto read = qshell::pk_ReadBranch(ctx, sql);
    if (!read.ok) {
      sg_Log(ctx, logged + "\r" + read.error);
      return qshell::sg_TriggerFailed(ctx, messageCarriesText ? message + "\r" + read.error : message);
    }
    out = std::move(read.rows);
    return true;
  }

  bool RunMirror(const std::string& step) { return RunBatch2(step); }

  // The branch row as an upsert at HQ, keyed as it was read.
  static std::string Upsert(const std::string& existsHead, const std::string& key, const std::string& table,
                            const qrec::CopyColumns& insertCols, const qrec::CopyColumns& updateCols,
                            const qdb::ResultSet& row, const qrec::CopyOverrides& stamps = {}) {
    return qrec::UpsertSQL(existsHead + key,
                           "UPDATE " + table + " SET " + qrec::CopyAssignments(updateCols, row, stamps) + key,
                           qrec::CopyInsert(table, insertCols, row, stamps));
  }

  bool sud_UpdateSTKBalance(const std::string& stockCode, const std::string& wh) {
    const auto& t = ctx.CurTrig;
    const std::string key = " WHERE [CO] = " + Q(t.CO) + "   AND [Branch] = " + Q(t.Branch) +
                            "   AND [StockCode] = " + Q(stockCode) + "   AND [WH] = " + Q(wh);
    qdb::ResultSet rs;
    if (!ReadMirror(rs, "SELECT * FROM STKBalance WITH (NOLOCK)" + key,
                    "[SysUploadSales - sud_UpdateSTKBalance] SQL Error reading STKBalance",
                    "[SysUploadSales - sud_UpdateSTKBalance] Error Reading STKBalance", false))
      return false;
    if (rs.Eof()) return true;
    qshell::sg_ClearSQL2(ctx);
    // The balance carries HQ's own stamps, not the branch's.
    const qrec::CopyOverrides stamps = {{"DTODate", qshell::sg_Date(ctx)},
                                                       {"DTOTime", qshell::sg_Time()},
                                                       {"DTOUser", ctx.SvrUser},
                                                       {"DTOMacID", ctx.MacID}};
    for (; !rs.Eof(); rs.Next())
      sg_AddSQL2(ctx, Upsert("SELECT [RecID] FROM STKBalance WITH (NOLOCK) ", key, "STKBalance",
                             qrec::STKBalanceCopyColumns(), qrec::STKBalanceCopyColumns(), rs, stamps));
    return RunMirror("sud_UpdateSTKBalance");
  }

  bool sud_UpdateSTKDailyStats(const std::string& stockCode, const std::string& linkCode) {
    const auto& t = ctx.CurTrig;
    const std::string key = " WHERE [CO] = " + Q(t.CO) + "   AND [Branch] = " + Q(t.Branch) +
                            "   AND [StockCode] = " + Q(stockCode) + "   AND [LinkCode] = " + Q(linkCode) +
                            "   AND [Period] = " + Q(Period()) + "   AND [DayNo] = " + Q(DayNo());
    qdb::ResultSet rs;
    if (!ReadMirror(rs, "SELECT * FROM STKDailyStats WITH (NOLOCK)" + key,
                    "[SysUploadSales - sud_UpdateSTKDailyStats] SQL Error reading STKDailyStats",
                    "[SysUploadSales - sud_UpdateSTKDailyStats] Error Reading STKDailyStats", false))
      return false;
    if (rs.Eof()) return true;
    qshell::sg_ClearSQL2(ctx);
    for (; !rs.Eof(); rs.Next())
      sg_AddSQL2(ctx, Upsert("SELECT [RecID] FROM [STKDailyStats] WITH (NOLOCK)", key, "STKDailyStats",
                             qrec::STKDailyStatsCopyColumns(), qrec::STKDailyStatsSaleColumns(), rs));
    return RunMirror("sud_UpdateSTKDailyStats");
  }

  bool sud_UpdateSTKTxan(const std::string& stockCode, const std::string& linkCode) {
    // An item on several lines (or in several kits) has its transactions of
    // this document copied once.
    if (!st.txanCopied.insert({stockCode, linkCode}).second) return true;
    const auto& t = ctx.CurTrig;
    qdb::ResultSet rs;
    if (!ReadMirror(rs,
                    "SELECT * FROM STKTxan WITH (NOLOCK) WHERE [CO] = " + Q(t.CO) + "   AND [Branch] = " +
                        Q(t.Branch) + "   AND [DocNo] = " + Q(t.DocNo) + "   AND [TxTp] = " + Q(t.TxTp) +
                        "   AND [StockCode] = " + Q(stockCode) + "   AND [LinkCode] = " + Q(linkCode),
                    "[SysUploadSales - sud_UpdateSTKTxan] SQL Error reading STKTxan",
                    "[SysUploadSales - sud_UpdateSTKTxan] Error Reading STKTxan", false))
      return false;
    if (rs.Eof()) return true;
    qshell::sg_ClearSQL2(ctx);
    const std::string date = qshell::sg_Date(ctx);
    for (; !rs.Eof(); rs.Next()) {
      qrec::TStkTxan tx(ctx.vData.Quenlor);
      tx.Prepare();
      qrec::CopyRow(tx, rs);
      tx.DTODate = date;
      tx.DTOTime = qshell::sg_Time();
      tx.DTOUser = t.CreateUser;
      tx.DTOMacID = t.CreateMacID;
      tx.Version = ctx.PrgVersion;
      const std::string result = tx.GenerateSQL();
      if (result != "0") return Fail("[SysUploadDoc: sud_UpdateSTKTxan] Error Creating SQL:\r" + result);
      sg_AddSQL2(ctx, tx.ReturnSQL());
    }
    return RunMirror("sud_UpdateSTKTxan");
  }

  bool sud_KITProcess(const std::string& stockCode, const std::string& wh) {
    qdb::ResultSet kit;
    if (!ReadMirror(kit,
                    "SELECT * FROM STKKITMaster WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) + "   AND [Branch] = " +
                        Q(ctx.SHSTK) + "   AND [StockCode] = " + Q(stockCode) + " ORDER BY [KitStockCode]",
                    "[SysUploadSales - sud_KITProcess] SQL Error reading STKKitMaster",
                    "[SysUploadSales - sud_KITProcess] SQL Error reading STKKitMaster", true))
      return false;
    if (kit.Eof()) return Fail("[SysUploadSales - sud_KITProcess] - KIT Item not found", false);
    for (; !kit.Eof(); kit.Next()) {
      const std::string comp = kit["KitStockCode"].AsString();
      const std::string compLink = kit["KitLinkCode"].AsString();
      if (!sud_UpdateSTKBalance(comp, wh) || !sud_UpdateSTKDailyStats(comp, compLink) ||
          !sud_UpdateSTKTxan(comp, compLink))
        return false;
    }
    return sud_WriteKitSales(stockCode);
  }

  bool sud_WriteKitSales(const std::string& stockCode) {
    qdb::ResultSet rs;
    if (!ReadMirror(rs,
                    "SELECT * FROM STKKitSales WITH (NOLOCK) WHERE [CO] = " + Q(ctx.CO) + "   AND [Branch] = " +
                        Q(ctx.SHSTK) + "   AND [StockCode] = " + Q(stockCode) + "   AND [Period] = " + Q(Period()) +
                        "  AND [DayNo] = " + Q(DayNo()) + " ORDER BY [StockCode]",
                    "[SysUploadSales - sud_WriteKitSales] SQL Error reading STKKitSales",
                    "[SysUploadSales - sud_WriteKitSales] SQL Error reading STKKitSales", true))
      return false;
    if (rs.Eof()) return Fail("[SysUploadSales - sud_WriteKitSales] - KIT SAles NOT FOUND", false);
    qshell::sg_ClearSQL2(ctx);
    for (; !rs.Eof(); rs.Next()) {
      const std::string key = " WHERE [CO] = " + Q(rs["CO"].AsString()) + "   AND [Branch] = " +
                              Q(rs["Branch"].AsString()) + "   AND [StockCode] = " + Q(rs["StockCode"].AsString()) +
                              "   AND [Period] = " + QI(rs["Period"].AsInteger()) + "   AND [DayNo] = " +
                              QI(rs["DayNo"].AsInteger());
      sg_AddSQL2(ctx, Upsert("SELECT [RecID] FROM [STKKitSales] WITH (NOLOCK) ", key, "STKKitSales", qrec::STKKitSalesColumns(),
                             qrec::STKKitSalesColumns(), rs));
    }
    return RunMirror("sud_WriteKitSales");
  }

  // ---- Debtor and ledger posting --------------------------------------------

  bool sud_ReadDocument() {
    const auto& t = ctx.CurTrig;
    auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT * FROM DOCHeader WITH (NOLOCK) ") + " WHERE [CO] = " +
                                       Q(t.CO) + "   AND [SourceBranch] = " + Q(t.Branch) +
                                       "   AND [TxTp] = " + Q(t.TxTp) + "   AND [DocNo] = " + Q(t.DocNo));
    if (!read.ok) {
      return Fail(std::string("[SysUploadSales: sud_ReadDocument]- Error Reading DOCHEADER") + "\r" + read.error);
    }
    st.hqHeader = std::move(read.rows);
    if (st.hqHeader.Eof()) {
      sg_Log(ctx, P() + "... Doc.Not FOund");
      return Fail("[SysUploadSales: sud_ReadDocument]-NO DocHeader Record Found", false);
    }
    const auto& h = st.hqHeader;
    st.Account = h["Account"].AsString();
    st.DrCr = h["DrCr"].AsString();
    st.TranDate = h["TranDate"].AsString();
    st.DocNo = h["DocNo"].AsString();
    st.AP = h["AP"].AsInteger();
    st.DocType.clear();
    if (st.DrCr == "D") st.DocType = "I";
    if (st.DrCr == "C") st.DocType = "C";
    return sud_GetDEBMaster(st.Account);
  }

  bool sud_GetDEBMaster(const std::string& account) {
    const auto& t = ctx.CurTrig;
    qdb::ResultSet rs;
    auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT [Account], [MainAccount], [DebtorType], [GroupCode], ") +
                                       "[InterCompany], [ICCompanyCode], [ICBranchCode], [ICCrdAccount] " +
                                       "  FROM DEBMaster  WITH (NOLOCK)" + " WHERE [CO] = " + Q(t.CO) +
                                       "   AND [Branch] = " + Q(ctx.SHDEB) + "   AND [Account] = " + Q(account));
    if (!read.ok) {
      return Fail(std::string("[SysUploadSales : sud_GetDEBMaster] - Error Reading DEBMASTER ") + read.error);
    }
    rs = std::move(read.rows);
    if (rs.Eof()) return Fail("[SysPOSCSH : poscsh_GetDEBMaster]-Debtor NOT FOUND : " + account);
    st.DebtorType = rs["DebtorType"].AsString();
    const std::string main = rs["MainAccount"].AsString();
    st.PostingAccount = Trim(main).empty() ? rs["Account"].AsString() : main;
    st.InterCompany = rs["InterCompany"].AsString();
    st.ICCompanyCode = rs["ICCompanyCode"].AsString();
    st.ICBranchCode = rs["ICBranchCode"].AsString();
    st.ICCrdAccount = rs["ICCrdAccount"].AsString();
    return true;
  }

  // The sale's debtor rows are HQ's own, found by who numbered the sale and
  // its number, under whatever account they were posted: the posting account
  // comes from the debtor master, which a master upload may have changed
  // since (a main account set, moved or cleared), and the sale must not be
  // posted a second time under the account it names now. The balances a
  // re-run brings up to date are those of the account the sale was posted
  // under.
  bool sud_IsDocumentProcessed() {
    const auto& t = ctx.CurTrig;
    qdb::ResultSet rs;
    try {
      auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT [RecID], [Account] FROM DEBTxan WITH (NOLOCK)") +
                                   " WHERE [CO] = " + Q(t.CO) + "   AND [SourceBranch] = " + Q(t.Branch) +
                                   "   AND [TxTp] = " + Q(t.TxTp) + "   AND [DocNo] = " + Q(t.DocNo));
      if (read.ok && !read.rows.Eof())
        st.PostingAccount = read.rows["Account"].AsString();
      else if (read.ok && IsAccountType())
        read = qshell::pk_ReadHQ(ctx, sud_LedgerRowsOfDocument());
      if (!read.ok)
        return Fail(std::string("[SysPOSCSH : sud_IsDocumentProcessed] - Error Reading DEBTXAN") + "\r" + read.error);
      rs = std::move(read.rows);
    } catch (const qdb::DbError& e) {
      return Fail(std::string("[SysPOSCSH : sud_IsDocumentProcessed] - Error Reading DEBTXAN") + "\r" + e.what());
    }
    if (!rs.Eof()) {
      st.AlreadyPosted = true;
      return Fail(P() + "... FOUND - DEBProcess SET TO NO");
    }
    return true;
  }

  // An account sale on the default cash account writes no debtor row, only
  // its ledger posting, so the ledger rows mark it as posted too: keyed as the
  // posting writes them (company, source branch, type, document number,
  // posting account). Document numbers are issued per branch, so another
  // branch's sale of the same number on the shared cash account is not this
  // one. The document number and account match as the ledger holds them, cut
  // to its widths.
  std::string sud_LedgerRowsOfDocument() const {
    using qrec::TGlgAccTxans;
    return std::string("SELECT [RecID] FROM GLGAccTxans WITH (NOLOCK)") + " WHERE [CO] = " + Q(ctx.CO) +
           "   AND [SourceBranch] = " + Q(ctx.BRANCH) + "   AND [TxTp] = " + Q(ctx.CurTrig.TxTp) +
           "   AND [DocNo] = " + TGlgAccTxans::QAs("DocNo", st.DocNo) +
           "   AND [Account] = " + TGlgAccTxans::QAs("Account", st.PostingAccount);
  }

  bool sud_PostGL() {
    if (!ctx.vData.QuenlorTILL.Connected()) qshell::QuenlorTILLConnect(ctx);
    const auto& h = st.hqHeader;
    qrec::TGlgPosting gl(ctx.vData.Quenlor, ctx.vData.QuenlorTILL, ctx.CurrentDir);
    gl.Prepare();
    gl.CO = ctx.CO;
    gl.TxTp = ctx.CurTrig.TxTp;
    gl.TranDate = st.TranDate;
    gl.Details = h["Details"].AsString();
    gl.AmntIncl = h["TotalIncl"].AsFloat();
    gl.AmntExcl = h["TotalExcl"].AsFloat() - h["TotalExempt"].AsFloat();
    gl.AmntTax = h["TotalVAT"].AsFloat();
    gl.AmntCost = h["TotalCostExcl"].AsFloat();
    gl.DocDiscount = h["DocDiscount"].AsFloat();
    gl.DocDiscVAT = h["DocDiscVAT"].AsFloat();
    if (h["TotalExempt"].AsFloat() != 0) gl.AmntExempt = h["TotalExempt"].AsFloat();
    gl.SourceBranch = ctx.BRANCH;
    gl.DocNo = st.DocNo;
    gl.Remarks = qshell::sg_GetTxTpDesc(ctx, ctx.CurTrig.TxTp);
    gl.Account = st.PostingAccount;
    if (st.Account != st.PostingAccount) gl.Ref3 = st.PostingAccount;
    if (!qshell::pk_AddRecordRow(ctx, gl, [&](const std::string& result) {
          sg_Log(ctx, "[SysUploadSales:sud_PostGL] - Error Writing to GLGAccTxans " + result);
          return Fail(P() + " GL Posting FALSE: " + result);
        }))
      return false;
    st.GLTrace = gl.GLTrace();
    return true;
  }

  bool sud_DEBTXAN() {
    const auto& h = st.hqHeader;
    qrec::TDebTxan d;
    d.Prepare();
    d.CO = h["CO"].AsString();
    d.Branch = ctx.SHDEB;
    d.DebtorType = st.DebtorType;
    d.Account = st.PostingAccount;
    d.SourceBranch = ctx.CurTrig.Branch;
    d.TranDate = st.TranDate;
    d.AP = static_cast<int32_t>(h["AP"].AsInteger());
    d.DocType = st.DocType;
    d.DocNo = h["DocNo"].AsString();
    d.TxTp = h["TxTp"].AsString();
    d.Reference = h["Reference"].AsString();
    d.Details = h["Details"].AsString();
    d.Amount = h["TotalIncl"].AsFloat();
    d.DCurr = d.Amount;
    d.DrCr = h["DrCr"].AsString();
    d.VATAmount = h["TotalVAT"].AsFloat();
    d.Balance = h["Balance"].AsFloat();
    d.PaymentDue = h["PaymentDate"].AsString();
    d.DTODate = st.PostDate;
    d.DTOTime = st.PostTime;
    d.DTOUser = ctx.SvrUser;
    d.DTOMacID = ctx.MacID;
    d.Gltrace = static_cast<int32_t>(st.GLTrace);
    if (!qshell::pk_AddRecordRow(ctx, d, [&](const std::string& result) {
          return Fail(P() + " DEBTxan FALSE: [SysUploadSales:sud_DEBTXAN] " + result);
        }))
      return false;
    if (!IsAccountType()) {
      const std::string drCr = h["DrCr"].AsString();
      d.TxTp = drCr == "D" ? "POSPMC" : (drCr == "C" ? "POSPCR" : d.TxTp);
      d.Details = "PAYMENT FOR " + h["Details"].AsString();
      d.DrCr = drCr == "D" ? "C" : (drCr == "C" ? "D" : drCr);
      d.DTODate = st.PostDate;
      d.DTOTime = st.PostTime;
      d.DTOUser = ctx.SvrUser;
      d.DTOMacID = ctx.MacID;
      if (!qshell::pk_AddRecordRow(ctx, d, [&](const std::string& result) {
            return Fail(P() + " DEBTxan FALSE: [SysUploadSales:sud_DEBTXAN] " + result);
          }))
        return false;
    }
    return true;
  }

  void sud_UpdateDEBPreAuth() {
    const auto& h = st.hqHeader;
    sg_AddSQL(ctx, std::string("UPDATE DEBPreAuth SET ") + " [Status] = " + Q("C") + " WHERE [CO] = " + Q(ctx.CO) +
                       "   AND [Branch] = " + Q(h["SourceBranch"].AsString()) + "   AND [Account] = " +
                       Q(h["Account"].AsString()) + "   AND [TranDate] = " + Q(h["TranDate"].AsString()));
  }

  // The "GSMGRV" row for the buying company joins the posting batch, so it is
  // queued exactly when the sale is posted: a re-run stops at the
  // already-posted test and could never queue a lost one again.
  bool sud_Write_InterCompany_Trigger() {
    if (Trim(st.ICCompanyCode).empty() || Trim(st.ICBranchCode).empty()) {
      sg_Log(ctx, "[SysUploadSales - sud_Write_InterCompany_Trigger] " + P() +
                      " : Inter-Company Company or Branch missing on debtor " + st.Account +
                      " - no GSMGRV trigger queued");
      return true;
    }
    vtSvrTrig::TSvrTrig t(ctx.vData.Quenlor);
    t.Prepare();
    t.CO = st.ICCompanyCode;
    t.Branch = st.ICBranchCode;
    t.TxTp = "GSMGRV";
    t.Account = st.Account;
    t.DocNo = ctx.CurTrig.DocNo;
    t.StockCode = st.TxTp;
    t.Text1 = ctx.CurTrig.CO;
    t.Text2 = st.SourceBranch;
    t.Text3 = st.ICCrdAccount;
    t.CreateDate = qshell::sg_Date(ctx);
    t.CreateTime = qshell::sg_Time();
    t.CreateUser = ctx.SvrUser;
    t.CreateMacID = ctx.MacID;
    return qshell::pk_AddRecordRow(ctx, t, [&](const std::string& result) {
      return Fail("[sud_Write_InterCompany_Trigger] Error writing SQL - SvrTrig: " + result);
    });
  }

  // The balances follow the posting whatever the recalculation reports; it
  // only fails loudly in the log.
  void sud_RecalcAgedBalances() {
    if (!SysDEBBalance_ReCalc::deb_Calc_OI_Aged_Balance(ctx, st.Account, st.AP))
      sg_Log(ctx, P() + " : Aged balance recalculation failed for " + st.Account);
    if (st.PostingAccount != st.Account &&
        !SysDEBBalance_ReCalc::deb_Calc_OI_Aged_Balance(ctx, st.PostingAccount, st.AP))
      sg_Log(ctx, P() + " : Aged balance recalculation failed for " + st.PostingAccount);
  }

  bool sud_ProcessDocument() {
    st.GLTrace = 0;
    sg_Log(ctx, P() + " sud_ProcessDocument... START");
    if (!sud_ReadDocument()) return false;
    if (!sud_IsDocumentProcessed()) {
      // A run stopped between the posting's commit and the recalculation
      // comes again and ends here: the balances still follow the posting.
      if (st.AlreadyPosted && IsAccountType()) sud_RecalcAgedBalances();
      return false;
    }
    st.PostDate = qshell::sg_Date(ctx);
    st.PostTime = qshell::sg_Time();
    qshell::sg_ClearSQL(ctx);
    const bool accountType = IsAccountType();
    if (ctx.ParamTables.par_CO[20] == "Y" && accountType && !sud_PostGL()) return false;
    const bool onDebtor = Trim(ctx.CurTrig.Account) != Trim(ctx.DefCashAccount);
    if (onDebtor && !sud_DEBTXAN()) return false;
    if (accountType) sud_UpdateDEBPreAuth();
    if (onDebtor && !qpost::swst_WriteTrigger(ctx, ctx.CurTrig.TxTp, "Y", ctx.CurTrig.Branch))
      return Fail("Error Creating SVRTrigger Records", false);
    if (accountType && st.InterCompany == "Y" && !sud_Write_InterCompany_Trigger()) return false;
    if (!RunBatch("sud_ProcessDocument")) return false;
    if (accountType) sud_RecalcAgedBalances();
    sg_Log(ctx, P() + " sud_ProcessDocument... DONE");
    return qshell::sg_TriggerDone(ctx, "Transactions Successfull");
  }
};

}  // namespace

bool sud_ProcessSales(SvrContext& ctx) {
  Upload u{ctx, {}};
  const auto& t = ctx.CurTrig;
  u.st.DocNo = t.DocNo;
  const std::string prefix = qshell::pk_TriggerTag(ctx);
  sg_Log(ctx, prefix + " : sud_ProcessSales...START");
  if (!u.sud_RetrieveSourceData()) return false;
  {
    // The upload stage is one HQ transaction: the read that decides the
    // replacement, the delete of HQ's earlier copy, the stock mirror and the
    // document. A sale refused at any step leaves HQ as it was. The posting
    // that follows is a stage of its own.
    qshell::HqTransaction upload(ctx);
    if (!u.sud_ValidateSalesData() || !u.sud_WriteTargetData()) return false;
    if (!upload.Commit()) {
      qshell::sg_TriggerFailed(ctx, "[SysUploadSales - sud_WriteTargetData]", "SQL Error: " + ctx.LastBatchError);
      sg_Log(ctx, ctx.CurTrig.ReturnMsg);
      return false;
    }
  }
  // Only what HQ committed is pushed to the shop.
  if (WooStockQty::ShopStockPushOn(ctx))
    WooStockQty::UpdateWooStockQty(ctx, u.st.lines, "SysUploadSales:sud_UpdateWooStockQty",
                                   "SysUploadSales:sud_GetStockData");
  if (!u.sud_ProcessDocument()) return false;
  sg_Log(ctx, prefix + " : sud_ProcessSales...DONE");
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::sud_ProcessSales, &sud_ProcessSales);
}

}  // namespace SysUploadSales
