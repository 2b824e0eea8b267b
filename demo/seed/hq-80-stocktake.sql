-- Ledger set-up of stock takes and cost revaluations, on the stock account and
-- the adjustment links the stock moves set up: the stock-take contra account
-- (GL parameter 34, stock count differences) and the revaluation legs (GL
-- parameters 14, the stock account, and 15, cost revaluation).
INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES
  ('01', 5300000, 'Cost Revaluation');
INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue) VALUES
  ('01', '', 'GLG', '', 14, 'Stock account of cost revaluations', '1400000'),
  ('01', '', 'GLG', '', 15, 'Cost revaluation account', '5300000'),
  ('01', '', 'GLG', '', 34, 'Stock adjustment account', '6310000');
