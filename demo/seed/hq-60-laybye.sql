-- What the laybye payments need at HQ: the laybye debtor account, the cash on
-- hand and laybye control accounts and the links of a debtor payment (each
-- added only when no other seed file brought it).
INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType)
  SELECT '01', '000', 'LAYBYE', 'Laybye Debtors', 'D'
  WHERE NOT EXISTS (SELECT 1 FROM DEBMaster WHERE CO = '01' AND Branch = '000' AND Account = 'LAYBYE');
INSERT INTO GLGAccMaster (CO, GLAccNo, Description)
  SELECT '01', 8400000, 'Cash on Hand'
  WHERE NOT EXISTS (SELECT 1 FROM GLGAccMaster WHERE CO = '01' AND GLAccNo = 8400000);
INSERT INTO GLGAccMaster (CO, GLAccNo, Description)
  SELECT '01', 1100000, 'Debtors Control'
  WHERE NOT EXISTS (SELECT 1 FROM GLGAccMaster WHERE CO = '01' AND GLAccNo = 1100000);
INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType)
  SELECT '01', 'DEBPMT', 1100000, 'C', 'I'
  WHERE NOT EXISTS (SELECT 1 FROM GLGTxTpLinks WHERE CO = '01' AND TxTp = 'DEBPMT');
INSERT INTO SysNumbers (CO, Branch, ModCode, TxTp, Number)
  SELECT '01', '', 'GLG', 'GLGTRC', 1000
  WHERE NOT EXISTS (SELECT 1 FROM SysNumbers WHERE CO = '01' AND ModCode = 'GLG' AND TxTp = 'GLGTRC');
INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue)
  SELECT '01', '', '', '', 42, 'Laybye debtor account', 'LAYBYE'
  WHERE NOT EXISTS (SELECT 1 FROM SYSParameter WHERE CO = '01' AND ModCode = '' AND ParamNo = 42);
INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType)
  SELECT '01', 'DEBPMR', 1100000, 'D', 'I'
  WHERE NOT EXISTS (SELECT 1 FROM GLGTxTpLinks WHERE CO = '01' AND TxTp = 'DEBPMR');
INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType)
  SELECT '01', 'DEBPMR', 8400000, 'C', 'E'
  WHERE NOT EXISTS (SELECT 1 FROM GLGTxTpLinks WHERE CO = '01' AND TxTp = 'DEBPMR' AND GLAccNo = 8400000);
