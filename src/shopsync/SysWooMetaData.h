#pragma once
// Store meta data copy: "WOOMTA" replaces the company's SysMetaData rows at HQ
// with the branch's.
#include "shell/SvrContext.h"

namespace SysWooMetaData {

bool wmt_Process(qshell::SvrContext& ctx);

}  // namespace SysWooMetaData
