-- QUENLOR Common database (SQLite): service settings shared by the server
-- processes. Same conventions as quenlor.sql: STRICT tables, RecID first,
-- TEXT columns in the QTEXT collation, NOT NULL with '' or 0 defaults.


-- Service settings ----------------------------------------------------------

-- One row per server name, company and branch: how to reach the HQ database,
-- the run window and poll interval, and how to reach the online shop.
-- StartTime and EndTime are "HH:mm:ss"; RunInterval0 is in seconds.
CREATE TABLE IF NOT EXISTS vcServices (
  RecID               INTEGER PRIMARY KEY AUTOINCREMENT,
  SvrName             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DefCO               TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DefBranch           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  RemDBConnector      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LocDBConnector      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LocDBHost           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LocDBDBase          TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LocDBUser           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LocDBPswd           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  StartTime           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  EndTime             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  RunInterval0        INTEGER NOT NULL DEFAULT 0,
  AppType             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  AppID               INTEGER NOT NULL DEFAULT 0,
  AppName             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  AppActive           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  StoreURL            TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  OAuthConsumerKey    TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  OAuthConsumerSecret TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  FileURL             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  FileLocation        TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  FTPHost             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  FTPUsername         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  FTPPassword         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  FTPPort             INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX IF NOT EXISTS vcServices_Key ON vcServices (SvrName, DefCO, DefBranch);

-- HQ databases known to the Common database; a server starts only when its
-- HQ database is listed here.
CREATE TABLE IF NOT EXISTS vcSettings (
  RecID               INTEGER PRIMARY KEY AUTOINCREMENT,
  DBDBase             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS vcSettings_Key ON vcSettings (DBDBase);
