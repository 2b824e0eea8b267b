-- Branch 002 (North Mall), served by its own server process on the same HQ
-- database: its branch database, its sharing codes and its items.
INSERT INTO SVRControl (CO, Branch, Status, DBServer, DBName, DBUser, DBPass) VALUES
  ('01', '002', 'A', 'localhost', 'branch002.db', 'quenlor', 'demo-branch-pw');

-- Stock masters are shared with 001 (kits are defined under 001); debtors,
-- creditors and the ledger are kept under the head office (000).
INSERT INTO SysBrShare (CO, BRANCH, SHSTK, SHCRD, SHDEB, SHGLG, SHPUR, SHVIP) VALUES
  ('01', '002', '001', '000', '000', '000', '000', '001');

INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue) VALUES
  ('01', '002', '', '', 1, 'Branch option 1', 'N');

-- The items the branch sells today. A stock transaction without a cost takes
-- the costs of its branch item here.
INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, LastCostExcl, LastCostIncl, AvgCostExcl, AvgCostIncl) VALUES
  ('01', '002', 'HAM-450', '', 80, 92, 80, 92),
  ('01', '002', 'NAIL-50', '', 12.5, 14.38, 12.5, 14.38),
  ('01', '002', 'SCRW-30', '', 9, 10.35, 9, 10.35),
  ('01', '002', 'BRKT-200', '', 30, 34.5, 29.5, 33.93);
