-- QUENLOR head-office and branch databases (SQLite).
--
-- The HQ database and every branch database share this one schema: a branch
-- uses the tables it needs and leaves the rest empty.
--
-- Conventions, so that SQLite answers as SQL Server does:
--   * every table is STRICT and numbers its rows itself in RecID;
--   * codes with leading zeros (CO, Branch, DocNo, TillNo ...), dates
--     "yyyy/mm/dd" and times "HH:mm:ss" are TEXT; periods, line numbers,
--     account numbers and RecID references are INTEGER; amounts are REAL;
--   * every TEXT column uses QTEXT, the collation the server's driver
--     registers (letter case and trailing blanks ignored, as SQL Server's
--     default collation does);
--   * columns are NOT NULL with a default of '' or 0, so a row inserted with
--     only its key columns reads back as the server expects.
--
-- Blocks are grouped by area; later areas append their blocks at the end.


-- Control and parameters ----------------------------------------------------

-- Branch databases polled by a server process, per served company and branch.
CREATE TABLE IF NOT EXISTS SVRControl (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  CO             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Branch         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Status         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DBServer       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DBName         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DBUser         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DBPass         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS SVRControl_Key ON SVRControl (CO, Branch);

-- Branches under which each module's master data is shared.
CREATE TABLE IF NOT EXISTS SysBrShare (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  CO             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  BRANCH         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  SHSTK          TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  SHCRD          TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  SHDEB          TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  SHGLG          TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  SHPUR          TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  SHVIP          TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS SysBrShare_Key ON SysBrShare (CO, BRANCH);

-- Numbered parameters. An empty Branch, ModCode or UserCode marks a
-- company-, branch- or module-wide value.
CREATE TABLE IF NOT EXISTS SYSParameter (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  CO             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Branch         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ModCode        TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  UserCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ParamNo        INTEGER NOT NULL DEFAULT 0,
  ParamName      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ParamValue     TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS SYSParameter_Key
  ON SYSParameter (CO, Branch, ModCode, UserCode, ParamNo);

-- System users; the "SYSTEM" user carries the default cash account of sales.
CREATE TABLE IF NOT EXISTS SYSUser (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  UserCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DefAccount     TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS SYSUser_Key ON SYSUser (UserCode);

-- Branches of each company. Re-broadcast goes to the trading branches that
-- are not of category "H".
CREATE TABLE IF NOT EXISTS SysBranch (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  CO             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Branch         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  BRName         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ShortName      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Online         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  TradingBranch  TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  BranchCategory TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS SysBranch_Key ON SysBranch (CO, Branch);

-- Accounting periods, numbered upwards in time per company.
CREATE TABLE IF NOT EXISTS SysAP (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  CO             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  AP             INTEGER NOT NULL DEFAULT 0,
  FromDate       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ToDate         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS SysAP_Key ON SysAP (CO, AP);

-- Number series: one row per company, branch, module and transaction type
-- holding the last number issued. The ledger trace series (GLG/GLGTRC) is
-- kept once per company.
CREATE TABLE IF NOT EXISTS SysNumbers (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  CO             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Branch         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ModCode        TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  TxTp           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Number         INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX IF NOT EXISTS SysNumbers_Key ON SysNumbers (CO, Branch, ModCode, TxTp);


-- Trigger queue -------------------------------------------------------------

-- A branch's rows are HQ's inbound queue, HQ's own rows its outbound queue.
-- Status: "0" pending, "1" not handled, "5" failed, "9" done.
CREATE TABLE IF NOT EXISTS SvrTrig (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  Status         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  CO             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Branch         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  TxTp           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Description1   TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  PriceCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Account        TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  SubAccount     TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DocNo          TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  TillNo         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Text1          TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Text2          TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Text3          TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  CreateDate     TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  CreateTime     TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  CreateUser     TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  CreateMacID    TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProcessDate    TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProcessTime    TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProcessUser    TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProcessMacID   TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ReturnMSG      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  RetryCnt       INTEGER NOT NULL DEFAULT 0,
  Priority       INTEGER NOT NULL DEFAULT 0,
  APIRequest     TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  APIResponse    TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
-- The poll reads pending rows of one company and branch in RecID order.
CREATE INDEX IF NOT EXISTS SvrTrig_Queue ON SvrTrig (CO, Branch, Status);


-- Master-data look-ups ------------------------------------------------------

CREATE TABLE IF NOT EXISTS SysTxTp (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  TxTp           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  TxTpDesc       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ModCode        TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DrCr           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS SysTxTp_Key ON SysTxTp (TxTp);

CREATE TABLE IF NOT EXISTS GLGBankMaster (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  CO             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  BankCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  BankName       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  GLAccNo        INTEGER NOT NULL DEFAULT 0,
  LastCheqNo     INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX IF NOT EXISTS GLGBankMaster_Key ON GLGBankMaster (CO, BankCode);

CREATE TABLE IF NOT EXISTS SYSCodeMaster (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  CO             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  CodeType       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Code           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Description    TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  UserFld1       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  UserFld2       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  UserFld3       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  AllowVAT       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  GLAccNo        INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX IF NOT EXISTS SYSCodeMaster_Key ON SYSCodeMaster (CO, CodeType, Code);

CREATE TABLE IF NOT EXISTS SYSTender (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  CO             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  TenderType     TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  TenderDesc     TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  GLAcNo         INTEGER NOT NULL DEFAULT 0,
  CodeType       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  TenderForm     TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DisplaySeq     INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX IF NOT EXISTS SYSTender_Key ON SYSTender (CO, TenderType);

-- GLAcNo is text here: the rebate look-up converts it and copes with a value
-- that is not a number.
CREATE TABLE IF NOT EXISTS CRDRebateCode (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  CO             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  RebateCode     TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Description    TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ShortName      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  GLAcNo         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS CRDRebateCode_Key ON CRDRebateCode (CO, RebateCode);

CREATE TABLE IF NOT EXISTS SysTax (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  TaxCode        TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  TaxRate        REAL    NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX IF NOT EXISTS SysTax_Key ON SysTax (TaxCode);
