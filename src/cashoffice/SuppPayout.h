#pragma once
// The supplier payment of a pay-out made from the cash office or from a till:
// one implementation for both, the differences carried as data.
#include <string>

#include "records/RowCopy.h"
#include "shell/SvrContext.h"

namespace SuppPayout {

// What sets the cash office's pay-outs apart from a till's.
struct Twin {
  std::string unit;         // the unit named in messages
  std::string prefix;       // of its routines: "poscsp" or "postsp"
  std::string table;        // at the branch and at HQ
  std::string payoutCode;   // of a supplier payment
  std::string checkSelect;  // the head of the HQ check
  std::string baseDocType;  // the payment row's mark of where it was paid: "COF" or "TIL"
  const qrec::CopyColumns* columns;  // of the HQ copy, in its order
  std::string readError, checkError;   // the return messages of a failed branch read and HQ check
};

bool Process(qshell::SvrContext& ctx, const Twin& twin);

}  // namespace SuppPayout
