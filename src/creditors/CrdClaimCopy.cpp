/*
 * Builds the SQL text that copies a branch's creditor claim to HQ, and runs none of it.
 * KeyCondition, and HqKeyCondition, which adds the header's source branch, locate the claim.
 * HeaderWrite, LinesDelete and LineInsert each read the current row they are given. A line
 * inserted before LinesDelete runs would be removed by it, since both use the header's source
 * branch.
 */
#include "creditors/CrdClaimCopy.h"

#include "platform/Formats.h"
#include "records/FirstHeldRows.h"
#include "records/TableColumns.h"
#include "records/Upsert.h"
#include "records/vtCrdClaimHdr.h"

namespace CrdClaimCopy {

using qplat::Q;
using qrec::CopyKind;

const qrec::CopyColumns& HeaderColumns() {
  // The header's columns are derived once from the record type rather than listed.
  static const qrec::CopyColumns cols = qrec::ColumnsOf<qrec::TCrdClaimHdr>();
  return cols;
}

const qrec::CopyColumns& LineColumns() {
  // The insert takes its columns in this order. SourceBranch is listed, but LineInsert supplies
  // the header's value for it.
  static const qrec::CopyColumns cols = {
      {"CO", CopyKind::Text},           {"Branch", CopyKind::Text},       {"Account", CopyKind::Text},
      {"SubAccount", CopyKind::Text},   {"SourceBranch", CopyKind::Text}, {"ClaimNo", CopyKind::Integer},
      {"StockCode", CopyKind::Text},    {"LinkCode", CopyKind::Text},     {"GLAcNo", CopyKind::Text},
      {"Description1", CopyKind::Text}, {"Description2", CopyKind::Text}, {"SuppCode", CopyKind::Text},
      {"ClaimCode", CopyKind::Text},    {"Quantity", CopyKind::Float},    {"Price", CopyKind::Float},
      {"Price1", CopyKind::Float},      {"Price2", CopyKind::Float},      {"Discount", CopyKind::Float},
      {"TotalIncl", CopyKind::Float},   {"TotalExcl", CopyKind::Float},   {"VATAmount", CopyKind::Float},
      {"VATCode", CopyKind::Text},      {"VATRate", CopyKind::Float},     {"Remarks", CopyKind::Text},
      {"DTODate", CopyKind::Text},      {"DTOTime", CopyKind::Text},      {"DTOUser", CopyKind::Text},
      {"DTOMacID", CopyKind::Text},     {"LinkQty", CopyKind::Float},     {"Units", CopyKind::Integer},
      {"GLSubAccNo", CopyKind::Integer}};
  return cols;
}

std::string KeyCondition(const qshell::SvrContext& ctx, const std::string& gap) {
  const auto& t = ctx.CurTrig;
  // `gap` goes before every AND. For example, " " gives "... [CO] = <co> AND [Branch] = ...".
  return " WHERE [CO] = " + Q(t.CO) + gap + "AND [Branch] = " + Q(ctx.SHCRD) + gap + "AND [Account] = " +
         Q(t.Account) + gap + "AND [ClaimNo] = " + Q(t.DocNo);
}

namespace {

// It reads the current row only, so the caller must position the header's cursor first.
std::string SourceBranchOf(const qdb::ResultSet& row) { return row.FieldByName("SourceBranch").AsString(); }

}  // namespace

std::string HqKeyCondition(const qshell::SvrContext& ctx, const qdb::ResultSet& header, const std::string& gap) {
  // It uses the same gap, so a caller's layout carries into the source-branch condition.
  return KeyCondition(ctx, gap) + gap + "AND [SourceBranch] = " + Q(SourceBranchOf(header));
}

std::string HeaderWrite(const qshell::SvrContext& ctx, const qdb::ResultSet& header) {
  // These are built once: every header column except Status, which the branch's row overwrites.
  static const qrec::CopyColumns branchOwned = qrec::ColumnsWithout(HeaderColumns(), {"Status"});
  const std::string key = HqKeyCondition(ctx, header);
  // The branch's Status is rendered as an SQL value for the CASE below.
  const std::string status = qrec::CopyValue(header, {"Status", CopyKind::Text});
  // A claim new to HQ is inserted with all columns, Status included. An existing one keeps "C" and
  // otherwise takes the branch's Status.
  return qrec::UpsertSQL("SELECT [RecID] FROM CRDClaimHdr" + key,
                         "UPDATE CRDClaimHdr SET " + qrec::CopyAssignments(branchOwned, header) +
                             ",[Status] = CASE WHEN [Status] = " + Q("C") + " THEN [Status] ELSE " + status + " END" +
                             key,
                         qrec::CopyInsert("CRDClaimHdr", HeaderColumns(), header));
}

std::string LinesDelete(const qshell::SvrContext& ctx, const qdb::ResultSet& header) {
  // This key omits the source branch, so it matches every branch's lines of the number until the
  // restriction below narrows them.
  const std::string key = KeyCondition(ctx);
  // Lines without a source branch were written only by copies made before
  // lines took their header's, when HQ kept one claim of a number: they are
  // the claim whose header HQ has held the longest, and no other's.
  return "DELETE FROM CRDClaimDetl " + key + " AND " +
         qrec::OwnOrFirstHeldRows("CRDClaimHdr", key, Q(SourceBranchOf(header)));
}

std::string LineInsert(const qdb::ResultSet& header, const qdb::ResultSet& line) {
  // The header's source branch replaces whatever the line carries, so the delete finds it again.
  return qrec::CopyInsert("CRDClaimDetl", LineColumns(), line, {{"SourceBranch", SourceBranchOf(header)}});
}

}  // namespace CrdClaimCopy
