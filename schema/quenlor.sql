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


-- Shop products at HQ ---------------------------------------------------------
-- A product fetched from the online shop, stored per shop application (AppId)
-- and HQ item (StockCode, LinkCode) beside the shop's own product id. The
-- product record's SQL builders are the only writers of these tables, except
-- WooAttributeTerms and WooProductReviews, which the shop data sync fills.
-- Prices and measures arrive as texts and are stored as numbers; flags as 0/1.

CREATE TABLE IF NOT EXISTS WooProducts (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  AppId          INTEGER NOT NULL DEFAULT 0,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProductId      INTEGER NOT NULL DEFAULT 0,
  Name           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Slug           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Permalink      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DateCreated    TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DateCreatedGmt TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DateModified   TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DateModifiedGmt TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Type           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Status         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Featured       INTEGER NOT NULL DEFAULT 0,
  CatalogVisibility TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Description    TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ShortDescription TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Sku            TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Price          REAL    NOT NULL DEFAULT 0,
  RegularPrice   REAL    NOT NULL DEFAULT 0,
  SalePrice      REAL    NOT NULL DEFAULT 0,
  DateOnSaleFrom TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DateOnSaleFromGmt TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DateOnSaleTo   TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DateOnSaleToGmt TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  PriceHtml      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  OnSale         INTEGER NOT NULL DEFAULT 0,
  Purchasable    INTEGER NOT NULL DEFAULT 0,
  TotalSales     INTEGER NOT NULL DEFAULT 0,
  [Virtual]      INTEGER NOT NULL DEFAULT 0,
  Downloadable   INTEGER NOT NULL DEFAULT 0,
  DownloadLimit  INTEGER NOT NULL DEFAULT 0,
  DownloadExpiry INTEGER NOT NULL DEFAULT 0,
  ExternalUrl    TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ButtonText     TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  TaxStatus      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  TaxClass       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ManageStock    INTEGER NOT NULL DEFAULT 0,
  StockQuantity  INTEGER NOT NULL DEFAULT 0,
  StockStatus    TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Backorders     TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  BackordersAllowed INTEGER NOT NULL DEFAULT 0,
  Backordered    INTEGER NOT NULL DEFAULT 0,
  SoldIndividually INTEGER NOT NULL DEFAULT 0,
  Weight         REAL    NOT NULL DEFAULT 0,
  Length         REAL    NOT NULL DEFAULT 0,
  Width          REAL    NOT NULL DEFAULT 0,
  Height         REAL    NOT NULL DEFAULT 0,
  ShippingRequired INTEGER NOT NULL DEFAULT 0,
  ShippingTaxable INTEGER NOT NULL DEFAULT 0,
  ShippingClass  TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ShippingClassId INTEGER NOT NULL DEFAULT 0,
  ReviewsAllowed INTEGER NOT NULL DEFAULT 0,
  AverageRating  REAL    NOT NULL DEFAULT 0,
  RatingCount    INTEGER NOT NULL DEFAULT 0,
  ParentId       INTEGER NOT NULL DEFAULT 0,
  PurchaseNote   TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS WooProducts_Key ON WooProducts (AppId, StockCode, LinkCode);

CREATE TABLE IF NOT EXISTS WooRelatedProducts (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  AppId          INTEGER NOT NULL DEFAULT 0,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProductId      INTEGER NOT NULL DEFAULT 0,
  RelatedId      INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX IF NOT EXISTS WooRelatedProducts_Key ON WooRelatedProducts (AppId, StockCode, LinkCode);

CREATE TABLE IF NOT EXISTS WooUpSellProducts (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  AppId          INTEGER NOT NULL DEFAULT 0,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProductId      INTEGER NOT NULL DEFAULT 0,
  UpSellId       INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX IF NOT EXISTS WooUpSellProducts_Key ON WooUpSellProducts (AppId, StockCode, LinkCode);

CREATE TABLE IF NOT EXISTS WooCrossSellProducts (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  AppId          INTEGER NOT NULL DEFAULT 0,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProductId      INTEGER NOT NULL DEFAULT 0,
  CrossSellId    INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX IF NOT EXISTS WooCrossSellProducts_Key ON WooCrossSellProducts (AppId, StockCode, LinkCode);

CREATE TABLE IF NOT EXISTS WooVariationProducts (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  AppId          INTEGER NOT NULL DEFAULT 0,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProductId      INTEGER NOT NULL DEFAULT 0,
  VariationId    INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX IF NOT EXISTS WooVariationProducts_Key ON WooVariationProducts (AppId, StockCode, LinkCode);

CREATE TABLE IF NOT EXISTS WooGroupedProducts (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  AppId          INTEGER NOT NULL DEFAULT 0,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProductId      INTEGER NOT NULL DEFAULT 0,
  GroupedId      INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX IF NOT EXISTS WooGroupedProducts_Key ON WooGroupedProducts (AppId, StockCode, LinkCode);

CREATE TABLE IF NOT EXISTS WooProductDownloads (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  AppId          INTEGER NOT NULL DEFAULT 0,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProductId      INTEGER NOT NULL DEFAULT 0,
  FileID         INTEGER NOT NULL DEFAULT 0,
  Name           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  [File]         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS WooProductDownloads_Key ON WooProductDownloads (AppId, StockCode, LinkCode);

-- Categories belong to the stock code: no link code and no product id.
CREATE TABLE IF NOT EXISTS WooProductCategories (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  AppId          INTEGER NOT NULL DEFAULT 0,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  CategoryId     INTEGER NOT NULL DEFAULT 0,
  Name           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Slug           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS WooProductCategories_Key ON WooProductCategories (AppId, StockCode);

CREATE TABLE IF NOT EXISTS WooProductTags (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  AppId          INTEGER NOT NULL DEFAULT 0,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProductId      INTEGER NOT NULL DEFAULT 0,
  TagId          INTEGER NOT NULL DEFAULT 0,
  Name           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Slug           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS WooProductTags_Key ON WooProductTags (AppId, StockCode, LinkCode);

CREATE TABLE IF NOT EXISTS WooProductImages (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  AppId          INTEGER NOT NULL DEFAULT 0,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProductId      INTEGER NOT NULL DEFAULT 0,
  ImgId          INTEGER NOT NULL DEFAULT 0,
  DateCreated    TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DateCreatedGmt TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DateModified   TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DateModifiedGmt TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Src            TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Name           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Alt            TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS WooProductImages_Key ON WooProductImages (AppId, StockCode, LinkCode);

-- Options: the attribute's options joined by ","; NULL when it has none.
CREATE TABLE IF NOT EXISTS WooProductAttributes (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  AppId          INTEGER NOT NULL DEFAULT 0,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProductId      INTEGER NOT NULL DEFAULT 0,
  AttributeId    INTEGER NOT NULL DEFAULT 0,
  Position       INTEGER NOT NULL DEFAULT 0,
  Visible        INTEGER NOT NULL DEFAULT 0,
  Variation      INTEGER NOT NULL DEFAULT 0,
  Options        TEXT    DEFAULT NULL COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS WooProductAttributes_Key ON WooProductAttributes (AppId, StockCode, LinkCode);

CREATE TABLE IF NOT EXISTS WooProductAttributeTerms (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  AppId          INTEGER NOT NULL DEFAULT 0,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProductId      INTEGER NOT NULL DEFAULT 0,
  AttributeId    INTEGER NOT NULL DEFAULT 0,
  TermId         INTEGER NOT NULL DEFAULT 0,
  IsDefault      INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX IF NOT EXISTS WooProductAttributeTerms_Key ON WooProductAttributeTerms (AppId, StockCode, LinkCode);

CREATE TABLE IF NOT EXISTS WooProductDefaultAttributes (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  AppId          INTEGER NOT NULL DEFAULT 0,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProductId      INTEGER NOT NULL DEFAULT 0,
  AttributeId    INTEGER NOT NULL DEFAULT 0,
  Name           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  [Option]       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS WooProductDefaultAttributes_Key ON WooProductDefaultAttributes (AppId, StockCode, LinkCode);

CREATE TABLE IF NOT EXISTS WooProductMetaData (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  AppId          INTEGER NOT NULL DEFAULT 0,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProductId      INTEGER NOT NULL DEFAULT 0,
  MetaID         INTEGER NOT NULL DEFAULT 0,
  MetaKey        TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  MetaValue      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS WooProductMetaData_Key ON WooProductMetaData (AppId, StockCode, LinkCode);

-- Filled by the shop data sync; the product's removal deletes by AppId,
-- StockCode and LinkCode, so the table carries the item's codes too.
CREATE TABLE IF NOT EXISTS WooProductReviews (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  AppId          INTEGER NOT NULL DEFAULT 0,
  ReviewId       INTEGER NOT NULL DEFAULT 0,
  DateCreated    TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DateCreatedGmt TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ProductId      INTEGER NOT NULL DEFAULT 0,
  Status         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Reviewer       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  ReviewerEmail  TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Review         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Rating         INTEGER NOT NULL DEFAULT 0,
  Verified       INTEGER NOT NULL DEFAULT 0,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS WooProductReviews_Key ON WooProductReviews (AppId, StockCode, LinkCode);

-- The shop's attribute terms, kept by the shop data sync; the product record
-- looks up a term's id by application, attribute and name.
CREATE TABLE IF NOT EXISTS WooAttributeTerms (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  AppId          INTEGER NOT NULL DEFAULT 0,
  AttributeId    INTEGER NOT NULL DEFAULT 0,
  TermId         INTEGER NOT NULL DEFAULT 0,
  Name           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Slug           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Description    TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  MenuOrder      INTEGER NOT NULL DEFAULT 0,
  Count          INTEGER NOT NULL DEFAULT 0
) STRICT;
CREATE INDEX IF NOT EXISTS WooAttributeTerms_Key ON WooAttributeTerms (AppId, AttributeId, Name);

-- Stock-master columns that the product record sets when an item goes online or
-- off-line. These three tables are created here with their keys and those
-- columns only; the stock-master block must take them over with its full
-- column lists (the schema test refuses a second definition of a table).
CREATE TABLE IF NOT EXISTS GSMMaster (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  StockType      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  OnlineRange    TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  OnlineURL      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  WooID          INTEGER NOT NULL DEFAULT 0,
  DTODATE        TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DTOTIME        TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DTOUSER        TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DTOMACID       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS GSMMaster_Key ON GSMMaster (StockCode, LinkCode);

CREATE TABLE IF NOT EXISTS STKMaster (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  CO             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Branch         TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  StockType      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  OnlineRange    TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  OnlineURL      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  WooID          INTEGER NOT NULL DEFAULT 0,
  DTODATE        TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DTOTIME        TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DTOUSER        TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  DTOMACID       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS STKMaster_Key ON STKMaster (CO, Branch, StockCode, LinkCode);

CREATE TABLE IF NOT EXISTS STKMstImages (
  RecID          INTEGER PRIMARY KEY AUTOINCREMENT,
  CO             TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  StockCode      TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  LinkCode       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Uploaded       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Src            TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Name           TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Alt            TEXT    NOT NULL DEFAULT '' COLLATE QTEXT,
  Platform       TEXT    NOT NULL DEFAULT '' COLLATE QTEXT
) STRICT;
CREATE INDEX IF NOT EXISTS STKMstImages_Key ON STKMstImages (CO, StockCode, LinkCode);

-- End of shop products at HQ ------------------------------------------------
