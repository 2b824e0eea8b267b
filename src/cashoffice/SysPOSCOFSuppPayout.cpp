/*
 * Feeds the cash-office supplier pay-out through the shared SuppPayout steps. A Twin built on
 * first use names the POSCOFPayOuts table, its select, its column list and its error texts.
 * poscsp_Process passes that Twin with the context to SuppPayout::Process, and the routine is
 * registered as the file's statics initialise.
 */
#include "cashoffice/SysPOSCOFSuppPayout.h"

#include "cashoffice/SuppPayout.h"
#include "records/TableColumns.h"
#include "shell/ProcessorKit.h"

namespace SysPOSCOFSuppPayout {

namespace {

const SuppPayout::Twin& Twin() {
  // The values are positional, in the order of SuppPayout::Twin's fields. Unlike the till's twin,
  // its select reads only [RecID], and its kind is "COF".
  static const SuppPayout::Twin twin{"SysPOSCOFSuppPayout",
                                     "poscsp",
                                     "POSCOFPayOuts",
                                     "PURCH",
                                     "SELECT [RecID] FROM POSCOFPayOuts WITH (NOLOCK) ",
                                     "COF",
                                     &qrec::POSCOFPayOutsColumns(),
                                     "[SysPOSCOFSuppPayout - poscof_ReadSourceDoc]-SQL Error Reading Source POSCOFPayOuts",
                                     "[SysPOSCOFSuppPayout - poscsp_IsProcessed]-SQL Error Reading POSCOFPayOuts POSPayOuts"};
  return twin;
}

}  // namespace

bool poscsp_Process(qshell::SvrContext& ctx) { return SuppPayout::Process(ctx, Twin()); }

namespace {
// The flag is never read; its initialiser's call is what registers poscsp_Process.
const bool registered = qshell::RegisterProcessor(qshell::Routine::poscsp_Process, &poscsp_Process);
}  // namespace

}  // namespace SysPOSCOFSuppPayout
