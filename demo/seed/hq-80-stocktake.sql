-- Ledger set-up of stock takes and cost revaluations: the stock-adjustment
-- contra account (GL parameter 34) and the revaluation accounts (GL parameters
-- 14 and 15). The stock account 1500000 and the links of the adjustment types
-- come with the stock documents' seed files.
INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES
  ('01', 5200000, 'Stock Adjustments'),
  ('01', 5300000, 'Cost Revaluation');
INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue) VALUES
  ('01', '', 'GLG', '', 14, 'Stock account of cost revaluations', '1500000'),
  ('01', '', 'GLG', '', 15, 'Cost revaluation account', '5300000'),
  ('01', '', 'GLG', '', 34, 'Stock adjustment account', '5200000');
