#pragma once
// Moved to records/WooStockQty.h; this include stays for units not yet
// switched over.
#include "records/WooStockQty.h"
