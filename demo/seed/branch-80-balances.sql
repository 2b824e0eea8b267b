-- Balances of branch 001: its end-of-day run sends its balances and this
-- period's daily statistics to HQ, which replaces its copies. The kettles and
-- toasters stand as after the evening's revaluation and stock take
-- (branch-80-stocktake: the count found one toaster fewer), the glue as after
-- the goods received (branch-70-grv), the back store as after the warehouse
-- transfer (branch-72-stockmoves). The floor tiles of invoice 50004 come from
-- North Mall's stock, so Main Street's stay as they were.
INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, WH, Onhand, SalesOrder, PurOrder, LastSupplier, LastCostExcl, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'KETTLE', '', 'MAIN', 7, 0, 0, 'SUP01', 30, '${TODAY}', '18:00:00', 'ANNA', '1A2B3C4D'),
  ('01', '001', 'KETTLE', '', 'BACK', 4, 0, 0, 'SUP01', 30, '${TODAY}', '18:00:00', 'ANNA', '1A2B3C4D'),
  ('01', '001', 'LAMP-60', '', 'BACK', 3, 0, 0, '', 95, '${TODAY}', '18:00:00', 'ANNA', '1A2B3C4D'),
  ('01', '001', 'TOASTER', '', 'MAIN', 2, 1, 0, 'SUP01', 25, '${TODAY}', '18:00:00', 'ANNA', '1A2B3C4D'),
  ('01', '001', 'GLUE-500', '', '01', 54, 0, 24, 'SUP100', 20, '${TODAY}', '18:00:00', 'ANNA', '1A2B3C4D'),
  ('01', '001', 'TILE-6060', '', '01', 40, 0, 0, '', 145, '${TODAY}', '18:00:00', 'ANNA', '1A2B3C4D');
INSERT INTO STKDailyStats (CO, Branch, StockCode, LinkCode, Period, DayNo, SaleQty, SaleCostex, SaleExcl, Onhand, Units) VALUES
  ('01', '001', 'KETTLE', '', ${CUR_AP}, 1, 2, 60, 90, 7, 1),
  ('01', '001', 'TOASTER', '', ${CUR_AP}, 1, 1, 25, 40, 3, 1);
INSERT INTO SvrTrig (Status, CO, Branch, TxTp, StockCode, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'STKBAL', '', 'End of day balances', '${TODAY}', '18:05:00', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'STKDST', '', 'End of day statistics', '${TODAY}', '18:05:10', 'ANNA', '1A2B3C4D');
