#pragma once
// Single shop taxonomy rows: each processor copies one row (named by the
// trigger's StockCode) of its table from the branch to HQ, or removes it at HQ.
//   wat_Process  "WOOSAA"/"WOOSAD"  attributes
//   wta_Process  "WOOSTA"/"WOOSTD"  attribute terms
//   wct_Process  "WOOSYA"/"WOOSYD"  categories
//   wtg_Process  "WOOSGA"/"WOOSGD"  tags
//   wsh_Process  "WOOSHA"/"WOOSHD"  shipping classes
#include "shell/SvrContext.h"

namespace SysWooTaxonomyRows {

bool wat_Process(qshell::SvrContext& ctx);
bool wta_Process(qshell::SvrContext& ctx);
bool wct_Process(qshell::SvrContext& ctx);
bool wtg_Process(qshell::SvrContext& ctx);
bool wsh_Process(qshell::SvrContext& ctx);

}  // namespace SysWooTaxonomyRows
