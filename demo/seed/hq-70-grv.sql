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

-- The supplier's invoices post themselves from its authorised vouchers
-- (company parameter 89 and the creditor's flag), due 30 days after the
-- invoice date, with the ledger links of creditor invoices and credit notes.
UPDATE SYSParameter SET ParamValue = 'Y' WHERE CO = '01' AND Branch = '' AND ModCode = '' AND ParamNo = 89;
UPDATE CRDMaster SET GRVAutoGLog = 'Y', TermFrom = 'I', TermFromValue = 30 WHERE CO = '01' AND Account = 'SUP100';
INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES
  ('01', 2000000, 'Creditors Control'),
  ('01', 7000000, 'Purchases'),
  ('01', 9600000, 'VAT Input');
INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES
  ('01', 'CRDINV', 2000000, 'C', 'I'), ('01', 'CRDINV', 7000000, 'D', 'E'), ('01', 'CRDINV', 9600000, 'D', 'T'),
  ('01', 'CRDDBN', 2000000, 'D', 'I'), ('01', 'CRDDBN', 7000000, 'C', 'E'), ('01', 'CRDDBN', 9600000, 'C', 'T');
