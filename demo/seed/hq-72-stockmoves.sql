-- What the warehouse transfer, the adjustment and the claims need at HQ: the
-- desk lamp in the group master only (Main Street has never stocked it), the
-- kettle's supplier, the adjustment reason with its contra account and the
-- ledger links of the adjustment types (to the stock account), and claim 4 that North Mall raised
-- against Main Street (its own copy "1" and Main Street's copy "2").
INSERT INTO GSMMaster (StockCode, LinkCode, StockType, Description1, VATCode, Units, LastCostExcl, LastCostIncl, Status, CreateDate, CreateUser) VALUES
  ('LAMP-60', '', 'S', 'Desk lamp 60 W', 'S', 1, 95, 109.25, 'A', '${TODAY}', 'BUYER');
INSERT INTO GSMPrice (StockCode, LinkCode, PriceCode, Description, FromDate, Excl, Incl, GP) VALUES
  ('LAMP-60', '', '01', 'Retail', '${TODAY}', 156.52, 179.99, 39.3);
UPDATE STKMaster SET Supplier = 'SUP100' WHERE CO = '01' AND Branch = '001' AND StockCode = 'KETTLE';

INSERT INTO STKAdjReasons (CO, Code, Description, GLAccNo) VALUES
  ('01', 'DMG', 'Damaged stock', '6300000'),
  ('01', 'CNT', 'Stock count difference', '6310000');
INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES
  ('01', 6300000, 'Stock losses'),
  ('01', 6310000, 'Stock count differences');
INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES
  ('01', 'STKADC', 1400000, 'C', 'E'),
  ('01', 'STKADD', 1400000, 'D', 'E');

INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, TranDate, Reference, Details, TotalExcl, FromBranch, ToBranch, Status, CreateUser, CreateDate, AP, DetailLines, IBTType) VALUES
  ('01', '002', 'STKIBC', 4, '${TODAY}', 'IBT 2950', 'Two kettles short', 60, '001', '001', '1', 'HQSVR', '${TODAY}', ${CUR_AP}, 1, 'C'),
  ('01', '001', 'STKIBC', 4, '${TODAY}', 'IBT 2950', 'Two kettles short', 60, '001', '001', '2', 'HQSVR', '${TODAY}', ${CUR_AP}, 1, 'C');
INSERT INTO STKDocDet (CO, Branch, TxTp, DocNo, LineNo, StockCode, LinkCode, Description1, Quantity, LinkQty, Status, AP, TranDate) VALUES
  ('01', '002', 'STKIBC', 4, 1, 'KETTLE', '', 'Kettle 1.7 l', 2, 2, '1', ${CUR_AP}, '${TODAY}'),
  ('01', '001', 'STKIBC', 4, 1, 'KETTLE', '', 'Kettle 1.7 l', 2, 2, '2', ${CUR_AP}, '${TODAY}');
