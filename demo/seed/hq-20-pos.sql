-- What the POS sales need at HQ: the debtors (under the debtor-sharing branch
-- 000), the items, the ledger chart and the links of the account sale types.
INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType) VALUES
  ('01', '000', 'CASH001', 'Cash Sales', 'C'),
  ('01', '000', 'D10042', 'Harbour Hardware', 'D');
INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType, InterCompany, ICCompanyCode, ICBranchCode, ICCrdAccount) VALUES
  ('01', '000', 'IC0002', 'Quenlor Coastal (Pty) Ltd', 'D', 'Y', '02', '001', 'CRD0001');

INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, LastCostExcl, LastCostIncl, AvgCostExcl, AvgCostIncl) VALUES
  ('01', '001', 'HAM-450', '', 80, 92, 80, 92),
  ('01', '001', 'NAIL-50', '', 12.5, 14.38, 12.5, 14.38),
  ('01', '001', 'SCRW-30', '', 9, 10.35, 9, 10.35);

INSERT INTO SysTxTp (TxTp, TxTpDesc, ModCode, DrCr) VALUES
  ('POSASL', 'POS Account Sale', 'DEB', 'D'),
  ('POSART', 'POS Account Return', 'DEB', 'C');

INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES
  ('01', 1100000, 'Debtors Control'),
  ('01', 5000000, 'Sales'),
  ('01', 9500000, 'VAT Output'),
  ('01', 5100000, 'Document Discount on Sales'),
  ('01', 9510000, 'VAT on Document Discount');
INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES
  ('01', 'POSASL', 1100000, 'D', 'I'), ('01', 'POSASL', 5000000, 'C', 'E'), ('01', 'POSASL', 9500000, 'C', 'T'),
  ('01', 'POSART', 1100000, 'C', 'I'), ('01', 'POSART', 5000000, 'D', 'E'), ('01', 'POSART', 9500000, 'D', 'T');
INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue) VALUES
  ('01', '', 'GLG', '', 7, 'Document discount account', '5100000'),
  ('01', '', 'GLG', '', 2, 'VAT on document discount account', '9510000');
INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number) VALUES ('01', '', 'GLG', 'GLGTRC', 1000);
