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

-- North Mall's transfer out 3050 of 3 kettles to Main Street, in transit: the
-- receiving document ("8") its transfer out left at HQ.
INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, TranDate, Reference, Details, TotalExcl, TotalIncl, DocVAT, FromBranch, ToBranch, FromWH, ToWH, Status, AuthDate, AP, Version) VALUES
  ('01', '001', 'STKIBI', 3050, '${TODAY}', 'Overstock', 'Kettles from North Mall', 90, 103.5, 13.5, '002', '001', 'MAIN', 'MAIN', '8', '${TODAY}', ${CUR_AP}, '1.0.0');
INSERT INTO STKDocDet (CO, Branch, TxTp, DocNo, LineNo, StockCode, LinkCode, StockType, Description1, Quantity, Price, TotalExcl, TotalIncl, TotalVAT, VATCode, VATRate, LastCostExcl, LastCostIncl, LinkQty, AP, Units, Status, TranDate) VALUES
  ('01', '001', 'STKIBI', 3050, 1, 'KETTLE', '', 'S', 'Kettle 1.7 l', 3, 30, 90, 103.5, 13.5, 'S', 15, 30, 34.5, 3, ${CUR_AP}, 1, 'A', '${TODAY}');
INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand, Intransit) VALUES
  ('01', '002', 'KETTLE', 'MAIN', 4, 3);

-- Ledger links of inter-branch transfers: out of stock into transit, and back.
INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES
  ('01', 1500000, 'Stock on Hand'),
  ('01', 1510000, 'Stock in Transit');
INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES
  ('01', 'STKIBO', 1510000, 'D', 'C'), ('01', 'STKIBO', 1500000, 'C', 'C'),
  ('01', 'STKIBI', 1500000, 'D', 'I'), ('01', 'STKIBI', 1510000, 'C', 'E');
