-- Ledger set-up of stock takes and cost revaluations: the stock account, the
-- stock-adjustment contra account (GL parameter 34) and the revaluation
-- accounts (GL parameters 14 and 15).
INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES
  ('01', 1500000, 'Stock on Hand'),
  ('01', 5200000, 'Stock Adjustments'),
  ('01', 5300000, 'Cost Revaluation');
INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES
  ('01', 'STKADD', 1500000, 'D', 'C'),
  ('01', 'STKADC', 1500000, 'C', 'C');
INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue) VALUES
  ('01', '', 'GLG', '', 14, 'Stock account of cost revaluations', '1500000'),
  ('01', '', 'GLG', '', 15, 'Cost revaluation account', '5300000'),
  ('01', '', 'GLG', '', 34, 'Stock adjustment account', '5200000');
