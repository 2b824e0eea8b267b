-- What the posting of branch 001's sales journals needs at HQ: the tender
-- accounts, the accounts a cash sale journal posts to and the cash-office
-- adjustment accounts (rounding, float variance, till shortage, voucher
-- commission).
INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES
  ('01', 8410000, 'Cheques on Hand'),
  ('01', 8420000, 'Card Settlements'),
  ('01', 4100000, 'Cost of Sales'),
  ('01', 1400000, 'Stock'),
  ('01', 6240000, 'Rounding'),
  ('01', 6250000, 'Float Variance'),
  ('01', 6260000, 'Till Shortages'),
  ('01', 6270000, 'Voucher Commission');
INSERT INTO SYSTender (CO, TenderType, TenderDesc, GLAcNo, DisplaySeq) VALUES
  ('01', 'CA', 'Cash', 8400000, 1),
  ('01', 'CQ', 'Cheque', 8410000, 2),
  ('01', 'CR', 'Credit Card', 8420000, 3);
INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES
  ('01', 'POSCSH', 8400000, 'D', 'I'), ('01', 'POSCSH', 5000000, 'C', 'E'), ('01', 'POSCSH', 9500000, 'C', 'T'),
  ('01', 'POSCSH', 4100000, 'D', 'C'), ('01', 'POSCSH', 1400000, 'C', 'C');
INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue) VALUES
  ('01', '', 'GLG', '', 1, 'VAT account', '9500000'),
  ('01', '', 'GLG', '', 24, 'Rounding account', '6240000'),
  ('01', '', 'GLG', '', 25, 'Float variance account', '6250000'),
  ('01', '', 'GLG', '', 26, 'Till shortage account', '6260000'),
  ('01', '', 'GLG', '', 27, 'Voucher commission account', '6270000');
-- The debtor refund paid from the cash office: the debtor's account debited,
-- cash on hand credited.
INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES
  ('01', 'POSCDR', 1100000, 'D', 'I'), ('01', 'POSCDR', 8400000, 'C', 'I');
