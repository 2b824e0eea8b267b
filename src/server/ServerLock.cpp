/*
 * Guards the served company/branch pair on the shared SQL Server with an application lock held on
 * a dedicated connection. The connection first asks whether its session still holds the lock
 * exclusively. Only when it does not is sp_getapplock asked to take the lock, with no waiting.
 * Other engines are reported as NotSqlServer, and their connection is closed.
 */
#include "server/ServerLock.h"

#include "db/DbError.h"
#include "platform/Formats.h"

namespace qserver {

using qplat::Q;

std::string sl_AppLockSQL(const std::string& resource) {
  return "DECLARE @LockResult INT ; EXEC @LockResult = sp_getapplock @Resource = " + Q(resource) +
         ", @LockMode = 'Exclusive', @LockOwner = 'Session', @LockTimeout = 0 ; SELECT @LockResult AS LockResult";
}

std::string sl_AppLockModeSQL(const std::string& resource) {
  return "SELECT APPLOCK_MODE('public', " + Q(resource) + ", 'Session') AS LockMode";
}

AppLockState sl_HoldAppLock(qdb::DbConnection& c, const std::string& resource) {
  if (!c.Connected()) c.Connect();
  if (!c.RawDriver()->IsSqlServer()) {
    c.Disconnect();
    return AppLockState::NotSqlServer;
  }
  bool held = false;
  // A lost session lost its lock with it; the query re-established the session.
  (void)qdb::ConnectionLost([&] {
    const auto rs = c.Query(sl_AppLockModeSQL(resource));
    held = !rs.Eof() && qplat::SameText(qplat::Trim(rs.FieldByName("LockMode").AsString()), "Exclusive");
  });
  if (held) return AppLockState::Held;
  const auto rs = c.Query(sl_AppLockSQL(resource));
  // A missing row or a negative LockResult means another session holds the lock or the request
  // failed.
  if (!rs.Eof() && rs.FieldByName("LockResult").AsInteger() >= 0) return AppLockState::Held;
  return AppLockState::Refused;
}

}  // namespace qserver
