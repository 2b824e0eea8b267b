-- QUENLOR local work database (SQLite), built in memory for each server
-- process. Same conventions as quenlor.sql.


-- General-ledger split lines ------------------------------------------------

-- Split lines a client leaves for one posting, keyed by GLSplitNo; the
-- posting reads them and deletes them afterwards. VATAmount is the tax part
-- of Amount.
CREATE TABLE IF NOT EXISTS TempGLGSplits (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  GLSplitNo      INTEGER NOT NULL DEFAULT 0,
  GLAccNo        INTEGER NOT NULL DEFAULT 0,
  Amount         REAL    NOT NULL DEFAULT 0,
  VATAmount      REAL    NOT NULL DEFAULT 0,
  Details        TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS TempGLGSplits_Key ON TempGLGSplits (GLSplitNo);
