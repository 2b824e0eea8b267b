-- QUENLOR VPN databases (SQLite): the HQ and branch databases of serial PINs.
-- Same conventions as quenlor.sql.


-- Serial PINs -------------------------------------------------------------------

-- One serial number and PIN of a virtual-card item, with its receipt and sale.
-- A row is known within a company and branch by its serial number and belongs
-- to the document that sold it through SaleTxTp and SaleDocNo.
CREATE TABLE IF NOT EXISTS PinMaster (
  RecID              INTEGER PRIMARY KEY AUTOINCREMENT,
  CO                 TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Branch             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  StockCode          TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Description1       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  SuppCode           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  StkValue           REAL    NOT NULL DEFAULT 0,
  Expiredays         INTEGER NOT NULL DEFAULT 0,
  Credittime         INTEGER NOT NULL DEFAULT 0,
  ExpireDate         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Serialno           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Serialpin          TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Boxno              TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  GRVNo              INTEGER NOT NULL DEFAULT 0,
  GrvDate            TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  SuppAcc            TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  SaleTxTp           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Saleacc            TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  SaleDocNo          TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  SaleDate           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Status             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Batchno            INTEGER NOT NULL DEFAULT 0,
  Batchseq           INTEGER NOT NULL DEFAULT 0,
  Dtoin              TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Dtoout             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS PinMaster_Key ON PinMaster (CO, Branch, Serialno);
CREATE INDEX IF NOT EXISTS PinMaster_Sale ON PinMaster (CO, Branch, SaleTxTp, SaleDocNo);
