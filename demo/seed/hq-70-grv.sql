-- What the goods-received vouchers need at HQ: the glue in bottles and in
-- cases of 12, and purchase order 900 (purchasing is shared under branch 000),
-- which the voucher fills in part.
INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, Description1, Units, CostDecimal, LastCostExcl, LastCostIncl) VALUES
  ('01', '001', 'GLUE-500', '', 'Wood glue 500 ml', 1, 2, 19, 21.85),
  ('01', '001', 'GLUE-500', 'GLUE-500-12', 'Wood glue 500 ml x 12', 12, 2, 228, 262.2);
INSERT INTO CRDMaster (CO, Branch, Account, Name) VALUES ('01', '000', 'SUP100', 'Bond Adhesives');
INSERT INTO PUROrdHdr (CO, Branch, Account, OrderNo, Status) VALUES ('01', '000', 'SUP100', 900, 'O');
INSERT INTO PUROrdDet (CO, Branch, Account, OrderNo, StockCode, LinkCode, Quantity, BalQty) VALUES
  ('01', '000', 'SUP100', 900, 'GLUE-500', 'GLUE-500-12', 6, 6);
INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand, PurOrder) VALUES ('01', '001', 'GLUE-500', '01', 6, 72);
