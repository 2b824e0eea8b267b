/*
 * Handles a shop customer trigger. wcu_Process is registered under its routine and sends a trigger
 * whose TxTp is WOOSCD to DeleteCustomer, and any other to WriteCustomer. WriteCustomer fetches
 * the customer from the shop, first by the account number and then by the email in Text3. It loads
 * the JSON into a TWooCustomer, queues its SQL and runs the batch. DeleteCustomer queues the
 * removal by id and runs it. Both finish the trigger through sg_TriggerDone or sg_TriggerFailed,
 * except on a batch failure, where they return false.
 */
#include "shopsync/SysWooCustomers.h"

#include <limits>

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/ProcessorKit.h"
#include "shopclient/ShopJson.h"
#include "shopclient/WooClient.h"
#include "shopsync/WooCustomers.h"

namespace SysWooCustomers {

using qshell::sg_Log;
using qshell::SvrContext;

namespace {

// The text as a 32-bit integer: an optional sign and digits, nothing else
// (no blanks); 0 when it is none.
int32_t StrictId(const std::string& text) {
  // "42" and "+42" give 42 and "-7" gives -7. "", "+", " 42", "4a" and "3000000000" (beyond the
  // int32 range) all give 0.
  size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (i == text.size()) return 0;
  for (size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return 0;
  int64_t value = 0;
  if (!qplat::TryStrToInt(text, value) || value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max())
    return 0;
  return static_cast<int32_t>(value);
}

std::string Who(const SvrContext& ctx) { return "[" + ctx.CurTrig.Account + "] " + ctx.CurTrig.Text3; }

bool WriteCustomer(SvrContext& ctx) {
  sg_Log(ctx, "Writing woocommerce customer data for: " + Who(ctx));
  auto api = WooClient::MakeClient(ctx, "customers");
  // Any failure of the id look-up, including an account that is no number and so gives id 0, falls
  // through to the email search.
  if (!api->RetrieveResource(StrictId(qplat::Trim(ctx.CurTrig.Account)))) {
    const std::string email = qplat::Trim(ctx.CurTrig.Text3);
    if (email.empty()) {
      const std::string message = "Error retrieving customer. Reason: BLANK EMAIL ADDRESS";
      sg_Log(ctx, message);
      return qshell::sg_TriggerFailed(ctx, message);
    }
    // The email is percent-encoded so characters such as + or & stay part of the value.
    if (!api->RetrieveResourceByParams("&email=" + WooCommerceAPI::URLEncode(email))) {
      const std::string message =
          "Error retrieving customer. Email: " + ctx.CurTrig.Text3 + ". Reason: " + api->LastErrorMessage();
      sg_Log(ctx, message);
      return qshell::sg_TriggerFailed(ctx, message);
    }
  }

  const auto response = ShopJson::Parse(api->LastResponse());
  const ShopJson::JNode* node = nullptr;
  // For an array answer only the first customer is used; an object answer is taken as it is.
  if (response && response->IsArray()) {
    if (response->items.empty()) {
      const std::string message = "Error writing customer data: Empty customer array response";
      sg_Log(ctx, message);
      return qshell::sg_TriggerFailed(ctx, message);
    }
    node = &response->items.front();
  } else if (response && response->IsObject()) {
    node = &*response;
  } else {
    const std::string message = "Error writing customer data: Unexpected JSON response format";
    // The raw body reaches the log only through Conceal, and the trigger receives only the short
    // message.
    sg_Log(ctx, message + "\r" + api->Conceal(api->LastResponse()));
    return qshell::sg_TriggerFailed(ctx, message);
  }

  // The batch is emptied before building, so only this customer's statements run.
  qshell::sg_ClearSQL(ctx);
  try {
    WooCustomers::TWooCustomer customer;
    customer.LoadFromJSON(*node);
    customer.InsertSQL(ctx);
  } catch (const std::exception& e) {
    const std::string what = "[InsertSQL] Error writing customer data for: " + Who(ctx) + ".";
    sg_Log(ctx, what + " " + e.what());
    return qshell::sg_TriggerFailed(ctx, what, e.what());
  }
  const std::string what = "[sg_ExecSQL] Error writing customer data for: " + Who(ctx) + ".";
  // A batch failure does not mark the trigger failed here; the result is just false.
  if (!qshell::pk_ExecBatch(ctx, what)) {
    sg_Log(ctx, what + " " + ctx.LastBatchError);
    return false;
  }
  const std::string message = "Successfully wrote customer data for: " + Who(ctx);
  sg_Log(ctx, message);
  return qshell::sg_TriggerDone(ctx, message);
}

bool DeleteCustomer(SvrContext& ctx) {
  sg_Log(ctx, "Deleting woocoomerce customer data for: " + Who(ctx));
  WooCustomers::TWooCustomer customer;
  // The account is not trimmed on this path, so a padded number such as " 12" gives 0 and the
  // delete is refused.
  customer.ID = StrictId(ctx.CurTrig.Account);
  if (customer.ID == 0) {
    const std::string message = "Error deleting woocoomerce customer data. ZERO customer #ID give";
    sg_Log(ctx, message);
    return qshell::sg_TriggerFailed(ctx, message);
  }
  customer.DeleteSQL(ctx);
  const std::string what = "Error deleting woocoomerce customer data for: " + Who(ctx) + ".";
  if (!qshell::pk_ExecBatch(ctx, what)) {
    sg_Log(ctx, what + " " + ctx.LastBatchError);
    return false;
  }
  sg_Log(ctx, "Successfully deleted woocoomerce customer data for: " + Who(ctx));
  // The removal keeps the dispatcher's preset message.
  return qshell::sg_TriggerDone(ctx, ctx.CurTrig.ReturnMsg);
}

}  // namespace

bool wcu_Process(SvrContext& ctx) {
  sg_Log(ctx, "Starting woocommerce customer processing: " + Who(ctx));
  // TxTp is compared without regard to case. ok holds whatever the finishing sg_Trigger call
  // returned.
  const bool ok = qplat::SameText(ctx.CurTrig.TxTp, "WOOSCD") ? DeleteCustomer(ctx) : WriteCustomer(ctx);
  if (!ok) return false;
  sg_Log(ctx, "Successfully processed woocommerce customer : " + Who(ctx));
  return true;
}

namespace {
// The registration runs when the program's statics are initialised; the flag itself is never read.
const bool registered = qshell::RegisterProcessor(qshell::Routine::wcu_Process, &wcu_Process);
}

}  // namespace SysWooCustomers
