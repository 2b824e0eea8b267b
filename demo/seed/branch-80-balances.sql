-- Balances of branch 001: its end-of-day run sends its kettle and toaster
-- balances and this period's daily statistics to HQ, which replaces its copies.
INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, WH, Onhand, SalesOrder, LastSupplier, LastCostExcl, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'KETTLE', '', 'MAIN', 7, 0, 'SUP01', 30, '${TODAY}', '18:00:00', 'ANNA', '1A2B3C4D'),
  ('01', '001', 'TOASTER', '', 'MAIN', 3, 1, 'SUP01', 25, '${TODAY}', '18:00:00', 'ANNA', '1A2B3C4D');
INSERT INTO STKDailyStats (CO, Branch, StockCode, LinkCode, Period, DayNo, SaleQty, SaleCostex, SaleExcl, Onhand, Units) VALUES
  ('01', '001', 'KETTLE', '', ${CUR_AP}, 1, 2, 60, 90, 7, 1),
  ('01', '001', 'TOASTER', '', ${CUR_AP}, 1, 1, 25, 40, 3, 1);
INSERT INTO SvrTrig (Status, CO, Branch, TxTp, StockCode, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'STKBAL', '', 'End of day balances', '${TODAY}', '18:05:00', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'STKDST', '', 'End of day statistics', '${TODAY}', '18:05:10', 'ANNA', '1A2B3C4D');
