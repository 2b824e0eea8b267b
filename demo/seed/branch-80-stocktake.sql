-- Branch 001 revalues the cost of its kettles (document 41, up 60.00) and
-- finishes stock-take batch 12 of its MAIN warehouse: one toaster fewer than
-- the books said (-25.00).
INSERT INTO STKTxan (CO, Branch, StockCode, LinkCode, TxTp, TranDate, AP, DocNo, Qty, Amount, DrCr, WH, LastCostExcl, Onhand, Units, LineNo) VALUES
  ('01', '001', 'KETTLE', '', 'STKCPV', '${TODAY}', ${CUR_AP}, '41', 0, 60, 'D', 'MAIN', 32, 7, 1, 1),
  ('01', '001', 'TOASTER', '', 'STKADC', '${TODAY}', ${CUR_AP}, '12', 1, 25, 'C', 'MAIN', 25, 2, 1, 1);
INSERT INTO STKSTakeHead (CO, Branch, BatchNo, BatchDate, Details, Status, AP, WH, ItemCount, StockValue, CountValue, AdjustValue, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 12, '${TODAY}', 'Toaster shelf count', 'A', ${CUR_AP}, 'MAIN', 1, 75, 50, -25, '${TODAY}', '18:10:00', 'ANNA', '1A2B3C4D');
INSERT INTO STKSTakeSummary (CO, Branch, BatchNo, StockCode, Description1, StockType, Onhand, CostExcl, CostIncl, TotalCount, AdjustQty, VarTotalExcl, VarTotalIncl, CountUpdated) VALUES
  ('01', '001', 12, 'TOASTER', 'Toaster 2 slice', 'S', 3, 25, 28.75, 2, -1, -25, -28.75, 'Y');
INSERT INTO STKSTakeCounts (CO, Branch, BatchNo, StockCode, LinkCode, StockType, Units, CountQty, PageNo, LineNo, CountName, Description1, CostExcl, CostIncl) VALUES
  ('01', '001', 12, 'TOASTER', '', 'S', 1, 2, 1, 1, 'ANNA', 'Toaster 2 slice', 25, 28.75);
INSERT INTO SvrTrig (Status, CO, Branch, TxTp, StockCode, DocNo, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'STKCPV', 'KETTLE', '41', 'Kettle cost revaluation', '${TODAY}', '18:08:00', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'STKSTB', '${TODAY}', '12', 'Stock take batch 12', '${TODAY}', '18:12:00', 'ANNA', '1A2B3C4D');
