#pragma once
// The served pair's application lock on SQL Server: servers on other machines
// that share the HQ database see it, where the lock file only guards this one.
#include <string>

#include "db/DbConnection.h"

namespace qserver {

// Takes the lock on the session without waiting; the one row's LockResult is
// sp_getapplock's answer (0 or 1 granted, below 0 refused or failed).
std::string sl_AppLockSQL(const std::string& resource);
// The mode this session holds the lock in ("Exclusive" while it holds it).
std::string sl_AppLockModeSQL(const std::string& resource);

enum class AppLockState {
  Held,          // this session holds the lock
  Refused,       // another session holds it
  NotSqlServer,  // the engine has no application locks; the session is closed again
};

// On an open connection: keeps a lock the session still holds, and takes it
// again when the session was lost and re-established (the lock goes with the
// session). Raises qdb::DbConnectionError when the connection cannot be had.
AppLockState sl_HoldAppLock(qdb::DbConnection& c, const std::string& resource);

}  // namespace qserver
