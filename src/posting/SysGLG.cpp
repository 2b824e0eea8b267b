/*
 * General-ledger look-ups on the HQ connection (ctx.vData.Quenlor), each for ctx.CO.
 * glg_GetAccName copies an account row into ctx.LookupRegs. glg_Get_Branch_COH_Account picks a
 * parameter value. glg_GetNextTraceNo delegates to qrec::TakeGlgTraceNumber. The first two catch
 * only qdb::DbError and show it as a dialog.
 */
#include "posting/SysGLG.h"

#include <array>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/GlgTraceNumber.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysGLG {

using qplat::Q;
using qplat::QI;
using qshell::SvrContext;

bool glg_GetAccName(SvrContext& ctx, int32_t GLAccNo) {
  qshell::sg_ClearResults(ctx, "");
  try {
    const qdb::ResultSet rs = ctx.vData.Quenlor.Query("SELECT * FROM GLGAccMaster WITH (NOLOCK)  WHERE [CO] = " +
                                                      Q(ctx.CO) + " AND [GLAccNo] = " + QI(GLAccNo));
    if (rs.Eof()) return false;
    // All seven strings are read into locals before any register is written. A read that fails
    // partway therefore leaves the registers as sg_ClearResults left them, not half filled.
    const int64_t accNo = rs.FieldByName("GLAccNo").AsInteger();
    std::array<std::string, 7> str;
    // The position in this list is the register index: names[i] goes into Str[i].
    const char* names[] = {"Description", "GroupDescription", "GLCategory", "AllowJnls",
                           "AllowVAT",    "VATCode",          "ControlAcc"};
    for (size_t i = 0; i < str.size(); ++i) str[i] = rs.FieldByName(names[i]).AsString();
    auto& r = ctx.LookupRegs;
    r.Int[0] = accNo;
    for (size_t i = 0; i < str.size(); ++i) r.Str[i] = std::move(str[i]);
    return true;
  } catch (const qdb::DbError& e) {
    qshell::sg_ShowError(ctx, "900001", std::string("SQL Error on Table: GLGAccMaster :-") + "\r" + e.what(),
                         "SysGLG", "glg_GetAccName");
    return false;
  }
}

void glg_Get_Branch_COH_Account(SvrContext& ctx, const std::string& Branch, std::string& Account) {
  // The default is set before anything can fail, so both the "N" path and an SQL error return
  // general-ledger parameter 6.
  Account = ctx.ParamTables.par_GLG[6];
  if (ctx.ParamTables.par_CO[91] == "N") return;
  try {
    const qdb::ResultSet rs = ctx.vData.Quenlor.Query(std::string("SELECT [ParamValue] FROM SysParameter WITH (NOLOCK) ") +
                                                      "\r\n WHERE CO = " + Q(ctx.CO) +
                                                      "\r\n AND Branch = " + Q(Branch) +
                                                      "\r\n AND ModCode = " + Q("") +
                                                      "\r\n AND UserCode= " + Q("") +
                                                      "\r\n AND ParamType = " + Q("B") +
                                                      "\r\n AND [ParamNo] = " + Q("171"));
    // With no matching row the default stays. A row whose ParamValue is blank replaces the default
    // with the blank.
    if (!rs.Eof()) Account = rs.FieldByName("ParamValue").AsString();
  } catch (const qdb::DbError& e) {
    qshell::sg_ShowError(ctx, "999999", std::string("SQL Error on Table: SysParameter :-") + "\r" + e.what(),
                         "SysGLG", "glg_Get_Branch_COH_Account");
  }
}

int32_t glg_GetNextTraceNo(SvrContext& ctx) {
  // Any queued SQLBatch statements are checked against and then cleared before the trace number is
  // taken.
  qshell::pk_RequireEmptyBatch(ctx, "glg_GetNextTraceNo");
  qshell::sg_ClearSQL(ctx);
  const qrec::GlgTraceNumber t = qrec::TakeGlgTraceNumber(ctx.vData.Quenlor, ctx.CO);
  // Only Taken yields a number. UpdateFailed is reported through sg_ReportHQSQLError and gives 0.
  // NoRow and ReadFailed fall through silently to the final 0.
  switch (t.outcome) {
    case qrec::GlgTraceNumber::Outcome::Taken:
      return t.number;
    case qrec::GlgTraceNumber::Outcome::UpdateFailed:
      qshell::sg_ReportHQSQLError(ctx, t.statement, t.error);
      return 0;
    case qrec::GlgTraceNumber::Outcome::NoRow:
    case qrec::GlgTraceNumber::Outcome::ReadFailed:
      break;
  }
  return 0;
}

}  // namespace SysGLG
