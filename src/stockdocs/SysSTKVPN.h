#pragma once
// Serial PIN copy: the PIN rows of a document's virtual cards, from the
// branch's serial-PIN database to HQ's, assigned to the branch the cards go to.
#include <string>

#include "shell/SvrContext.h"

namespace SysSTKVPN {

// For "STKVPN" the branch's "STKIBO" PINs of DocNo go to the trigger's Text1
// and an "STKVPN" trigger is queued for that branch; for any other type the
// PINs sold on that type go to targetBranch. Rows HQ holds already are skipped.
bool stkvpn_Process(qshell::SvrContext& ctx, const std::string& docNo, const std::string& targetBranch,
                    const std::string& txTp);

}  // namespace SysSTKVPN
