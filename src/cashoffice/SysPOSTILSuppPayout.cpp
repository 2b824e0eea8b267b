/*
 * Feeds the till supplier pay-out through the shared SuppPayout steps. A Twin built on first use
 * names the POSPayOuts table, its select, its column list and its error texts. postsp_Process
 * passes that Twin with the context to SuppPayout::Process, and the routine is registered as the
 * file's statics initialise.
 */
#include "cashoffice/SysPOSTILSuppPayout.h"

#include "cashoffice/SuppPayout.h"
#include "records/TableColumns.h"
#include "shell/ProcessorKit.h"

namespace SysPOSTILSuppPayout {

namespace {

const SuppPayout::Twin& Twin() {
  // The values are positional, in the order of SuppPayout::Twin's fields. Unlike the cash-office
  // twin, its select reads every column, and its kind is "TIL".
  static const SuppPayout::Twin twin{"SysPOSTILSuppPayout",
                                     "postsp",
                                     "POSPayOuts",
                                     "CRDPMC",
                                     "SELECT * FROM POSPayOuts WITH (NOLOCK) ",
                                     "TIL",
                                     &qrec::POSPayOutsColumns(),
                                     "[SysPOSTILSuppPayout - poscof_ReadSourceDoc]-SQL Error Reading Source POSPayOuts",
                                     "[SysPOSTILSuppPayout - postsp_IsProcessed]-SQL Error Reading Target POSPayOuts"};
  return twin;
}

}  // namespace

bool postsp_Process(qshell::SvrContext& ctx) { return SuppPayout::Process(ctx, Twin()); }

namespace {
// The flag is never read; its initialiser's call is what registers postsp_Process.
const bool registered = qshell::RegisterProcessor(qshell::Routine::postsp_Process, &postsp_Process);
}  // namespace

}  // namespace SysPOSTILSuppPayout
