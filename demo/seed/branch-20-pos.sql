-- Three till documents of today at branch 001 with their stock rows: a cash
-- sale on the cash account with a kit line, an account sale to a debtor, and
-- an account return of the sister company. Prices include 15 % VAT: nails
-- 28.75 (25.00 net, cost 12.50), hammer 115.00 (100.00, cost 80.00), fixing kit
-- 92.00 (80.00: a hammer and a box of screws, cost 80.00 + 9.00).
INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, DrCr, Details, Reference,
                       TotalIncl, TotalExcl, TotalVAT, TotalCostExcl, Balance, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'POSCSH', 'T02', '50001', 'CASH001', '${TODAY}', ${CUR_AP}, '001', 'D', 'Cash sale', 'T02-50001', 149.5, 130, 19.5, 114, 0, '${TODAY}', '08:10:00', 'ANNA', '1A2B3C4D'),
  ('01', '001', 'POSASL', 'T02', '50002', 'D10042', '${TODAY}', ${CUR_AP}, '001', 'D', 'Account sale', 'PO 7781', 230, 200, 30, 160, 230, '${TODAY}', '08:20:00', 'ANNA', '1A2B3C4D'),
  ('01', '001', 'POSART', 'T02', '50003', 'IC0002', '${TODAY}', ${CUR_AP}, '001', 'C', 'Account return', 'RTN 12', 28.75, 25, 3.75, 12.5, 28.75, '${TODAY}', '08:30:00', 'BEN', '1A2B3C4D');
INSERT INTO DOCDetails (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, LineNo, StockCode, LinkCode, Description1,
                        StockType, Wh, Quantity, PriceExcl, PriceIncl, VATRate, LineTotalExcl, LineVAT, LineTotalIncl,
                        Units, SourceBranch) VALUES
  ('01', '001', 'POSCSH', 'T02', '50001', 'CASH001', '${TODAY}', 1, 'NAIL-50', '', 'Nails 50 mm 1 kg', 'S', '01', 2, 25, 28.75, 15, 50, 7.5, 57.5, 1, '001'),
  ('01', '001', 'POSCSH', 'T02', '50001', 'CASH001', '${TODAY}', 2, 'KIT-FIX', '', 'Fixing kit', 'K', '01', 1, 80, 92, 15, 80, 12, 92, 1, '001'),
  ('01', '001', 'POSASL', 'T02', '50002', 'D10042', '${TODAY}', 1, 'HAM-450', '', 'Claw hammer 450 g', 'S', '01', 2, 100, 115, 15, 200, 30, 230, 1, '001'),
  ('01', '001', 'POSART', 'T02', '50003', 'IC0002', '${TODAY}', 1, 'NAIL-50', '', 'Nails 50 mm 1 kg', 'S', '01', 1, 25, 28.75, 15, 25, 3.75, 28.75, 1, '001');
INSERT INTO DOCPayments (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, PayCode, Amount, SourceBranch) VALUES
  ('01', '001', 'POSCSH', 'T02', '50001', 'CASH001', '${TODAY}', 'CSH', 149.5, '001'),
  ('01', '001', 'POSASL', 'T02', '50002', 'D10042', '${TODAY}', 'ACC', 230, '001'),
  ('01', '001', 'POSART', 'T02', '50003', 'IC0002', '${TODAY}', 'ACC', 28.75, '001');

-- The branch's stock after these sales: each balance is the on-hand of its
-- item's last stock transaction (the hammer's is the return to the supplier
-- later in the day, branch-70-grv). The kit moves its components, the kit's
-- 80.00 split 60.00 to the hammer and 20.00 to the screws; the return is
-- counted as a return, not as a sale.
INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, WH, Onhand, LastCostExcl) VALUES
  ('01', '001', 'NAIL-50', '', ${CUR_AP}, '01', 37, 12.5),
  ('01', '001', 'HAM-450', '', ${CUR_AP}, '01', 8, 80),
  ('01', '001', 'SCRW-30', '', ${CUR_AP}, '01', 120, 9);
INSERT INTO STKDailyStats (CO, Branch, StockCode, LinkCode, Period, DayNo, SaleQty, SaleCostex, SaleExcl, ReturnQty,
                           ReturnCostex, ReturnExcl, Units) VALUES
  ('01', '001', 'NAIL-50', '', ${CUR_AP}, ${DAY}, 2, 25, 50, 1, 12.5, 25, 1),
  ('01', '001', 'HAM-450', '', ${CUR_AP}, ${DAY}, 3, 240, 260, 0, 0, 0, 1),
  ('01', '001', 'SCRW-30', '', ${CUR_AP}, ${DAY}, 1, 9, 20, 0, 0, 0, 1);
INSERT INTO STKTxan (CO, Branch, StockCode, LinkCode, TxTp, TranDate, AP, DocNo, Qty, Amount, DrCr, WH, LastCostExcl, Onhand, Units, LineNo) VALUES
  ('01', '001', 'NAIL-50', '', 'POSCSH', '${TODAY}', ${CUR_AP}, '50001', 2, 50, 'C', '01', 12.5, 36, 1, 1),
  ('01', '001', 'HAM-450', '', 'POSCSH', '${TODAY}', ${CUR_AP}, '50001', 1, 60, 'C', '01', 80, 11, 1, 2),
  ('01', '001', 'SCRW-30', '', 'POSCSH', '${TODAY}', ${CUR_AP}, '50001', 1, 20, 'C', '01', 9, 120, 1, 2),
  ('01', '001', 'HAM-450', '', 'POSASL', '${TODAY}', ${CUR_AP}, '50002', 2, 200, 'C', '01', 80, 9, 1, 1),
  ('01', '001', 'NAIL-50', '', 'POSART', '${TODAY}', ${CUR_AP}, '50003', 1, 25, 'D', '01', 12.5, 37, 1, 1);
-- The kit: a hammer and a box of screws, shared under stock branch 001.
INSERT INTO STKKITMaster (CO, Branch, StockCode, KitStockCode, KitLinkCode, KitFixedCost) VALUES
  ('01', '001', 'KIT-FIX', 'HAM-450', '', 'N'),
  ('01', '001', 'KIT-FIX', 'SCRW-30', '', 'N');
INSERT INTO STKKitSales (CO, Branch, StockCode, Period, DayNo, SaleQty, SaleExcl, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'KIT-FIX', ${CUR_AP}, ${DAY}, 1, 80, '${TODAY}', '08:10:00', 'ANNA', '1A2B3C4D');

INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo, Account, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'POSCSH', '50001', 'CASH001', 'Cash sale with a kit', '${TODAY}', '08:10:05', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'POSASL', '50002', 'D10042', 'Account sale', '${TODAY}', '08:20:05', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'POSART', '50003', 'IC0002', 'Inter-company account return', '${TODAY}', '08:30:05', 'BEN', '1A2B3C4D');
