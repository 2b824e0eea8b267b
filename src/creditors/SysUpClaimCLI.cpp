#include "creditors/SysUpClaimCLI.h"

#include <algorithm>
#include <array>
#include <vector>

#include "creditors/CrdClaimCopy.h"
#include "db/DbError.h"
#include "platform/Formats.h"
#include "posting/SysCRDBalance_ReCalc.h"
#include "records/TableColumns.h"
#include "records/vtCrdTxanDetails.h"
#include "records/vtCrdTxans.h"
#include "records/vtGlgAccTxans.h"
#include "records/vtStkTxan.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"
#include "shell/SysLoadData.h"

namespace SysUpClaimCLI {

using qplat::Q;
using qrec::CopyKind;
using qshell::SvrContext;

namespace {

constexpr CopyKind T = CopyKind::Text;
constexpr CopyKind F = CopyKind::Float;
constexpr CopyKind I = CopyKind::Integer;

// The claim's sets are copied with the record classes' columns, in the order
// the copy has always written them: the creditor ledger's bank after the
// tally flag and, beyond the record's columns, its link account and
// allocation number; the detail's document date last.
const qrec::CopyColumns& CrdTxansColumns() {
  static const qrec::CopyColumns cols = [] {
    qrec::CopyColumns c = qrec::ColumnsMoved(qrec::ColumnsOf<qrec::TCrdTxans>(), "TallyClaim", {"PaymentBank"});
    c.push_back({"LinkAccount", T});
    c.push_back({"Allocno", I});
    return c;
  }();
  return cols;
}

const qrec::CopyColumns& CrdTxanDetailsColumns() {
  static const qrec::CopyColumns cols =
      qrec::ColumnsMoved(qrec::ColumnsOf<qrec::TCrdTxanDetails>(), "DTOMacID", {"DocDate"});
  return cols;
}

const qrec::CopyColumns& StkTxanColumns() {
  static const qrec::CopyColumns cols = qrec::ColumnsOf<qrec::TStkTxan>();
  return cols;
}

const qrec::CopyColumns& GlgAccTxansColumns() {
  static const qrec::CopyColumns cols = qrec::ColumnsOf<qrec::TGlgAccTxans>();
  return cols;
}

// One of the claim's four further sets: where it is read at the branch, and
// where HQ is asked whether it holds it already.
struct ClaimSet {
  const char* table;        // as the branch query spells it
  const char* target;       // as the INSERT spells it
  const qrec::CopyColumns& (*columns)();
  std::string condition;    // the same at the branch and at HQ
  bool sourced;             // its rows carry their source branch, which HQ's look-up matches too
  bool typed;               // its rows' types, which the condition does not name, HQ's look-up matches too
  const char* item;         // when set, each row is looked for at HQ on its own, by this column too
  qdb::ResultSet rows = {};
  bool atHq = false;        // HQ holds the set (every row of it, for a set looked for by row)
  std::vector<bool> held = {};  // per row, for a set looked for by row
};

struct PostedClaim {
  qdb::ResultSet header, lines;
  std::array<ClaimSet, 4> sets;
  std::string postDate;
  bool headerAtHq = false;
};

// A voucher's invoice or credit note and a pay-out's payment are never a
// claim's, whatever their number: HQ writes its own when it posts the voucher
// or the pay-out, and tells them posted by those rows. Branches number
// vouchers, pay-outs and claims in series of their own, so the branch may
// hold such a row under the claim's number: copied in with the claim, it
// would stand for HQ's posting that was never made, and HQ's own would stand
// for the claim's copy.
const std::string& NotTheClaims() {
  static const std::string condition = "   AND [TxTp] NOT IN (" + Q("CRDINV") + "," + Q("CRDDBN") + "," +
                                       Q("CRDPMC") + ")";
  return condition;
}

std::array<ClaimSet, 4> ClaimSets(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  const std::string txans = " WHERE [CO] = " + Q(t.CO) + "   AND [Branch] = " + Q(ctx.SHCRD) +
                            "   AND [Account] = " + Q(t.Account) + "   AND [DocNo] = " + Q(t.DocNo) + NotTheClaims();
  // The stock movements are kept under the branch's own code already, and
  // carry no source branch. A cost revaluation is the branch's "STKCPV"
  // movement of one item under a number of its own, which may be the
  // claim's: the claim's movements are looked for item by item, so a
  // revaluation of another item is never taken for them.
  return {ClaimSet{"CRDTxans", "CRDTxans", &CrdTxansColumns, txans, true, true, nullptr},
          ClaimSet{"CRDTxanDetails", "CrdTxanDetails", &CrdTxanDetailsColumns, txans, true, true, nullptr},
          ClaimSet{"STKTxan", "STKTxan", &StkTxanColumns,
                   " WHERE [CO] = " + Q(t.CO) + "   AND [Branch] = " + Q(ctx.BRANCH) + "   AND [TxTp] = " +
                       Q("STKCPV") + "   AND [DocNo] = " + Q(t.DocNo),
                   false, false, "StockCode"},
          ClaimSet{"GLGAccTxans", "GLGAccTxans", &GlgAccTxansColumns,
                   " WHERE [CO] = " + Q(t.CO) + "   AND [TxTp] = " + Q(t.TxTp) + "   AND [GLTrace] = " + Q(t.Text1),
                   true, false, nullptr}};
}

bool ReadFailed(SvrContext& ctx, const std::string& what, const std::string& error) {
  qshell::sg_Log(ctx, what + "\r" + error);
  qshell::sg_TriggerFailed(ctx, what, error);
  return false;
}

bool sudCLI_ReadSourceClaim(SvrContext& ctx, PostedClaim& pc) {
  const std::string key = CrdClaimCopy::KeyCondition(ctx, "   ");
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM CRDClaimHdr WITH (NOLOCK) " + key);
  if (!read.ok) {
    return ReadFailed(ctx, "[SysUpClaimCLI : sudCLI_ReadSourceClaim] Error Reading CRDClaimHdr", read.error);
  }
  pc.header = std::move(read.rows);
  if (pc.header.Eof()) {
    qshell::sg_TriggerFailed(ctx, "[SysUpClaimCLI : sudCLI_ReadSourceClaim]-NO ClaimHeader Record Found");
    return false;
  }
  pc.postDate = pc.header["PostDate"].AsString();
  const std::string prefix = "[SysUpClaimCLI - sudCLI_ReadSourceClaim] Error Reading ";
  auto detail = qshell::pk_ReadBranch(ctx, "SELECT * FROM CRDClaimDetl WITH (NOLOCK)" + key);
  if (!detail.ok) {
    return ReadFailed(ctx, prefix + "CRDClaimDetl", detail.error);
  }
  pc.lines = std::move(detail.rows);
  pc.sets = ClaimSets(ctx);
  for (auto& set : pc.sets) {
    auto rows = qshell::pk_ReadBranch(ctx, std::string("SELECT * FROM ") + set.table + " WITH (NOLOCK)" + set.condition +
                                           (std::string(set.table) == "GLGAccTxans" ? " ORDER BY [RecId]" : ""));
    if (!rows.ok) {
      return ReadFailed(ctx, prefix + set.table, rows.error);
    }
    set.rows = std::move(rows.rows);
  }
  return true;
}

// "   AND [column] IN (..)" of the values the set's rows carry in `column`:
// HQ's copy carries the same, while another document of the same number
// carries its own: another branch's (branches number their own documents),
// or one of another type (a voucher's invoice of the claim's creditor).
std::string RowsCondition(ClaimSet& set, const char* column) {
  if (set.rows.IsEmpty()) return "";
  std::vector<std::string> values;
  for (set.rows.First(); !set.rows.Eof(); set.rows.Next()) {
    const std::string value = Q(set.rows[column].AsString());
    if (std::find(values.begin(), values.end(), value) == values.end()) values.push_back(value);
  }
  std::string list;
  for (const auto& value : values) list += (list.empty() ? "" : ",") + value;
  return std::string("   AND [") + column + "] IN (" + list + ")";
}

bool ReadHeld(SvrContext& ctx, const ClaimSet& set, const std::string& condition, bool& held) {
  const auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT TOP 1 [RecID] FROM ") + set.target + " WITH (NOLOCK)" +
                                               set.condition + condition);
  if (!read.ok)
    return ReadFailed(ctx, std::string("[SysUpClaimCLI - sudCLI_CheckExisting] Error Reading ") + set.target,
                      read.error);
  held = !read.rows.Eof();
  return true;
}

// What HQ holds already: the header, and each further set. The Part looks at
// the header alone, so a claim first uploaded without its postings would never
// get them; each set is looked for on its own.
bool sudCLI_CheckExisting(SvrContext& ctx, PostedClaim& pc) {
  const std::string what = "[SysUpClaimCLI - sudCLI_CheckExisting] Error Reading ";
  pc.header.First();
  const auto header = qshell::pk_ReadHQ(ctx, "SELECT [RecID] FROM CRDClaimHdr WITH (NOLOCK) " +
                                CrdClaimCopy::HqKeyCondition(ctx, pc.header, "   "));
  if (!header.ok) return ReadFailed(ctx, what + "CRDClaimHdr", header.error);
  pc.headerAtHq = !header.rows.Eof();
  for (auto& set : pc.sets) {
    if (set.item) {
      set.atHq = true;
      set.held.clear();
      for (set.rows.First(); !set.rows.Eof(); set.rows.Next()) {
        bool held = false;
        if (!ReadHeld(ctx, set, std::string("   AND [") + set.item + "] = " + Q(set.rows[set.item].AsString()),
                      held))
          return false;
        set.held.push_back(held);
        set.atHq = set.atHq && held;
      }
      continue;
    }
    const std::string condition =
        (set.sourced ? RowsCondition(set, "SourceBranch") : "") + (set.typed ? RowsCondition(set, "TxTp") : "");
    if (!ReadHeld(ctx, set, condition, set.atHq)) return false;
  }
  // The allocations travel with their transactions.
  pc.sets[1].atHq = pc.sets[0].atHq;
  return true;
}

bool NothingMissing(const PostedClaim& pc) {
  if (!pc.headerAtHq) return false;
  for (const auto& set : pc.sets)
    if (!set.atHq && !set.rows.IsEmpty()) return false;
  return true;
}

// The header is written over HQ's (a claim HQ settled stays settled) and the
// lines replace HQ's; each further set HQ lacks is added (of a set looked for
// by row, the rows HQ lacks); all in one transaction.
bool sudCLI_WriteClaim(SvrContext& ctx, PostedClaim& pc) {
  qshell::sg_ClearSQL(ctx);
  pc.header.First();
  qshell::sg_AddSQL(ctx, CrdClaimCopy::LinesDelete(ctx, pc.header));
  qshell::sg_AddSQL(ctx, CrdClaimCopy::HeaderWrite(ctx, pc.header));
  for (pc.lines.First(); !pc.lines.Eof(); pc.lines.Next())
    qshell::sg_AddSQL(ctx, CrdClaimCopy::LineInsert(pc.header, pc.lines));
  for (auto& set : pc.sets) {
    if (set.atHq) continue;
    size_t row = 0;
    for (set.rows.First(); !set.rows.Eof(); set.rows.Next(), ++row)
      if (!set.item || !set.held[row]) qshell::sg_AddSQL(ctx, qrec::CopyInsert(set.target, set.columns(), set.rows));
  }
  if (!qshell::sg_ExecSQL(ctx)) {
    qshell::sg_TriggerFailed(ctx, "[SysUpClaimCLI - sudCLI_WriteClaim] Error Writing Claim", ctx.LastBatchError);
    return false;
  }
  return true;
}

std::string sudCLI_GetMainAccount(SvrContext& ctx) {
  std::string account = ctx.CurTrig.Account;
  const auto read = qshell::pk_ReadHQ(ctx,
        std::string("SELECT [MainAccount] FROM CRDMaster WITH (NOLOCK)") + " WHERE [CO] = " + Q(ctx.CO) +
        "   AND [Branch] = " + Q(ctx.SHCRD) + "   AND [Account] = " + Q(ctx.CurTrig.Account));
  if (!read.ok) {
    qshell::sg_Log(ctx, std::string("[SysUpClaimCLI - sudCLI_GetMainAccount] Error Reading CRDMaster") + "\r" +
                            read.error);
    return account;
  }
  try {
    const qdb::ResultSet& rs = read.rows;
    if (!rs.Eof() && !qplat::Trim(rs["MainAccount"].AsString()).empty()) account = rs["MainAccount"].AsString();
  } catch (const qdb::DbError& e) {
    qshell::sg_Log(ctx, std::string("[SysUpClaimCLI - sudCLI_GetMainAccount] Error Reading CRDMaster") + "\r" +
                            e.what());
  }
  return account;
}

// The claim's creditor, whose transactions it copies, and its main account
// when it has one, from the post date's period. Their balances follow the
// claim whatever the recalculation reports; a failure only shows in the log.
void sudCLI_Recalculate(SvrContext& ctx, const PostedClaim& pc) {
  const int64_t startAP = qshell::sld_GetAPForDate(ctx, pc.postDate);
  std::vector<std::string> accounts{ctx.CurTrig.Account};
  const std::string main = sudCLI_GetMainAccount(ctx);
  if (main != ctx.CurTrig.Account) accounts.push_back(main);
  for (const auto& account : accounts) {
    SysCRDBalance_ReCalc::CrdBalInputRec input;
    input.Account = account;
    input.StartAP = startAP;
    if (!SysCRDBalance_ReCalc::Calc_OI_Aged_Balance(ctx, input))
      qshell::sg_Log(ctx, "[SysUpClaimCLI - sudCLI_Recalculate] Aged balance recalculation failed for " + account);
  }
}

}  // namespace

bool sudCLI_Process(SvrContext& ctx) {
  PostedClaim pc;
  if (!sudCLI_ReadSourceClaim(ctx, pc)) return false;
  if (!sudCLI_CheckExisting(ctx, pc)) return true;
  if (NothingMissing(pc)) {
    // The claim may have committed on a run that stopped before its
    // recalculation: the balances still follow it.
    sudCLI_Recalculate(ctx, pc);
    qshell::sg_TriggerDone(ctx, "Claim Details Already Exists For Claim No: " + ctx.CurTrig.Account + " - " +
                                    ctx.CurTrig.DocNo);
    return true;
  }
  if (!sudCLI_WriteClaim(ctx, pc)) return true;
  sudCLI_Recalculate(ctx, pc);
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::sudCLI_Process, &sudCLI_Process);
}  // namespace

}  // namespace SysUpClaimCLI
