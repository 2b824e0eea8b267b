#pragma once
// The step both document uploads (POS sales and debtor receipts) take for
// every row they write through a document record class.
#include <string>

#include "shell/SvrContext.h"
#include "shell/SysGen.h"

namespace qsales {

// Asks the filled record for its statement and adds it to SQLBatch. A refused
// row ends the write: "[SysUploadDoc - <routine>] Error Creating SQL:", a
// carriage return and the record's result, logged and given as the trigger's
// message.
template <class R>
bool AddDocRow(qshell::SvrContext& ctx, R& rec, const std::string& routine) {
  const std::string result = rec.GenerateSQL();
  if (result != "0") {
    const std::string text = "[SysUploadDoc - " + routine + "] Error Creating SQL:" + "\r" + result;
    qshell::sg_Log(ctx, text);
    ctx.CurTrig.ReturnMsg = text;
    return false;
  }
  qshell::sg_AddSQL(ctx, rec.ReturnSQL());
  return true;
}

}  // namespace qsales
