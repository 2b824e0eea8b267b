#pragma once
// The HQ read the debtor receipt and its reversal make of the receipt's
// document and of the debtor, reporting a database error alike.
#include <string>

#include "db/ResultSet.h"
#include "shell/SvrContext.h"

namespace qdebtors {

// Runs `sql` on the HQ connection into `out`. A database error is logged and
// ends the trigger "5", both with "SQL Error on Table: <table>", a carriage
// return and the database's text; an error of the connection itself is raised.
bool ReadHqTable(qshell::SvrContext& ctx, const std::string& table, const std::string& sql, qdb::ResultSet& out);

}  // namespace qdebtors
