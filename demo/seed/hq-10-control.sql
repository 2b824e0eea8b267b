-- The served company 01 and branch 001, its branch databases and master data.

-- Branch databases polled for 01/001: the live one, and an archived one that
-- is switched off.
INSERT INTO SVRControl (CO, Branch, Status, DBServer, DBName, DBUser, DBPass) VALUES
  ('01', '001', 'A', 'localhost', 'branch001.db', 'quenlor', 'demo-branch-pw'),
  ('01', '001', 'S', 'localhost', 'branch001-archive.db', 'quenlor', 'demo-branch-pw');

INSERT INTO SysBrShare (CO, BRANCH, SHSTK, SHCRD, SHDEB, SHGLG, SHPUR, SHVIP) VALUES
  ('01', '001', '001', '000', '000', '000', '000', '001');

INSERT INTO SysBranch (CO, Branch, BRName, ShortName, Online, TradingBranch, BranchCategory) VALUES
  ('01', '000', 'Head Office', 'HO', 'N', 'Y', 'H'),
  ('01', '001', 'Main Street Branch', 'Main Street', 'Y', 'Y', 'B'),
  ('01', '002', 'North Mall Branch', 'North Mall', 'N', 'Y', 'B'),
  ('01', '003', 'Harbour Centre Branch', 'Harbour', 'N', 'Y', 'B');

INSERT INTO SYSUser (UserCode, DefAccount) VALUES ('SYSTEM', 'CASH001');

INSERT INTO SysAP (CO, AP, FromDate, ToDate) VALUES
  ('01', ${PREV_AP}, '${PREV_FROM}', '${PREV_TO}'),
  ('01', ${CUR_AP}, '${CUR_FROM}', '${CUR_TO}'),
  ('01', ${NEXT_AP}, '${NEXT_FROM}', '${NEXT_TO}');

-- Company, branch and module parameters: VAT 15 %, general-ledger posting on,
-- the cash-on-hand account, no shop stock push.
INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamName, ParamValue) VALUES
  ('01', '', '', '', 1, 'VAT Rate', '15'),
  ('01', '', '', '', 20, 'Post General Ledger', 'Y'),
  ('01', '', '', '', 89, 'Auto-post GRV invoices', 'N'),
  ('01', '', '', '', 91, 'Branch cash-on-hand accounts', 'N'),
  ('01', '001', '', '', 1, 'Branch option 1', 'N'),
  ('01', '', 'GLG', '', 6, 'Cash on hand account', '8400000'),
  ('01', '', 'SYS', '', 165, 'Push stock to shop', 'N');
