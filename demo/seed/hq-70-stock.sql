-- Stock at HQ: the kettle in the group master with its selling price, Main
-- Street's kettles on hand, and North Mall's request 9 to Main Street for 5
-- kettles (its own copy and Main Street's).
INSERT INTO GSMMaster (StockCode, LinkCode, StockType, Description1, VATCode, Units, LastCostExcl, LastCostIncl, Status, CreateDate, CreateUser) VALUES
  ('KETTLE', '', 'S', 'Kettle 1.7 l', 'S', 1, 30, 34.5, 'A', '${TODAY}', 'BUYER');
INSERT INTO GSMPrice (StockCode, LinkCode, PriceCode, Description, FromDate, Excl, Incl, GP) VALUES
  ('KETTLE', '', '01', 'Retail', '${TODAY}', 52.17, 59.99, 42.5);
INSERT INTO STKMaster (CO, Branch, StockType, StockCode, LinkCode, Description1, Units, LastCostExcl, LastCostIncl) VALUES
  ('01', '001', 'S', 'KETTLE', '', 'Kettle 1.7 l', 1, 30, 34.5);
INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand) VALUES
  ('01', '001', 'KETTLE', 'MAIN', 20);
INSERT INTO STKIBTReqHdr (CO, Branch, TxTp, IBRReqNo, TranDate, ToBranch, Status, Reference, ToWH, FromBranch, FromWH) VALUES
  ('01', '002', 'STKIRO', 9, '${TODAY}', '001', 'O', 'Restock', 'MAIN', '002', 'MAIN'),
  ('01', '001', 'STKIRI', 9, '${TODAY}', '001', 'O', 'Restock', 'MAIN', '002', 'MAIN');
INSERT INTO STKIBTReqDetl (CO, Branch, TxTp, IBRReqNo, StockCode, LinkCode, Description1, Quantity) VALUES
  ('01', '002', 'STKIRO', 9, 'KETTLE', '', 'Kettle 1.7 l', 5),
  ('01', '001', 'STKIRI', 9, 'KETTLE', '', 'Kettle 1.7 l', 5);
