-- What the debtor receipt and its reversal need at HQ: the demo debtor kept
-- on open items, and the links of the receipt and reversal types (the
-- receipt's contra is the branch's cash on hand), each added only when no
-- other seed file brought it.
UPDATE DEBMaster SET AccountType = 'OI' WHERE CO = '01' AND Branch = '000' AND Account = 'D10042';
INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType)
  SELECT '01', 'DEBPMT', 1100000, 'C', 'I'
  WHERE NOT EXISTS (SELECT 1 FROM GLGTxTpLinks WHERE CO = '01' AND TxTp = 'DEBPMT');
INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType)
  SELECT '01', 'DEBPMR', 1100000, 'D', 'I'
  WHERE NOT EXISTS (SELECT 1 FROM GLGTxTpLinks WHERE CO = '01' AND TxTp = 'DEBPMR');
INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType)
  SELECT '01', 'DEBPMR', 8400000, 'C', 'I'
  WHERE NOT EXISTS (SELECT 1 FROM GLGTxTpLinks WHERE CO = '01' AND TxTp = 'DEBPMR' AND GLAccNo = 8400000);
