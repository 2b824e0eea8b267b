-- Two till documents of today at branch 002 (North Mall) with their stock
-- rows: a cash sale on the cash account with a kit line, and an account sale
-- to a debtor.
INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, DrCr, Details, Reference,
                       TotalIncl, TotalExcl, TotalVAT, TotalCostExcl, Balance, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '002', 'POSCSH', 'T01', '60001', 'CASH001', '${TODAY}', ${CUR_AP}, '002', 'D', 'Cash sale', 'T01-60001', 197.8, 172, 25.8, 57, 0, '${TODAY}', '10:05:00', 'CARLA', '5E6F7A8B'),
  ('01', '002', 'POSASL', 'T01', '60002', 'D10042', '${TODAY}', ${CUR_AP}, '002', 'D', 'Account sale', 'PO 7802', 230, 200, 30, 130, 230, '${TODAY}', '10:25:00', 'CARLA', '5E6F7A8B');
INSERT INTO DOCDetails (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, LineNo, StockCode, LinkCode, Description1,
                        StockType, Wh, Quantity, PriceExcl, PriceIncl, VATRate, LineTotalExcl, LineVAT, LineTotalIncl,
                        Units, SourceBranch) VALUES
  ('01', '002', 'POSCSH', 'T01', '60001', 'CASH001', '${TODAY}', 1, 'SCRW-30', '', 'Screws 30 mm box', 'S', '01', 2, 36, 41.4, 15, 72, 10.8, 82.8, 1, '002'),
  ('01', '002', 'POSCSH', 'T01', '60001', 'CASH001', '${TODAY}', 2, 'KIT-SHELF', '', 'Shelf kit', 'K', '01', 1, 100, 115, 15, 100, 15, 115, 1, '002'),
  ('01', '002', 'POSASL', 'T01', '60002', 'D10042', '${TODAY}', 1, 'HAM-450', '', 'Claw hammer 450 g', 'S', '01', 1, 100, 115, 15, 100, 15, 115, 1, '002'),
  ('01', '002', 'POSASL', 'T01', '60002', 'D10042', '${TODAY}', 2, 'NAIL-50', '', 'Nails 50 mm 1 kg', 'S', '01', 4, 25, 28.75, 15, 100, 15, 115, 1, '002');
INSERT INTO DOCPayments (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, PayCode, Amount, SourceBranch) VALUES
  ('01', '002', 'POSCSH', 'T01', '60001', 'CASH001', '${TODAY}', 'CSH', 197.8, '002'),
  ('01', '002', 'POSASL', 'T01', '60002', 'D10042', '${TODAY}', 'ACC', 230, '002');

-- The branch's stock after these sales.
INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, WH, Onhand, LastCostExcl) VALUES
  ('01', '002', 'SCRW-30', '', ${CUR_AP}, '01', 57, 9),
  ('01', '002', 'BRKT-200', '', ${CUR_AP}, '01', 24, 30),
  ('01', '002', 'HAM-450', '', ${CUR_AP}, '01', 11, 80),
  ('01', '002', 'NAIL-50', '', ${CUR_AP}, '01', 26, 12.5);
INSERT INTO STKDailyStats (CO, Branch, StockCode, LinkCode, Period, DayNo, SaleQty, SaleExcl, Units) VALUES
  ('01', '002', 'SCRW-30', '', ${CUR_AP}, ${DAY}, 3, 102, 1),
  ('01', '002', 'BRKT-200', '', ${CUR_AP}, ${DAY}, 1, 70, 1),
  ('01', '002', 'HAM-450', '', ${CUR_AP}, ${DAY}, 1, 100, 1),
  ('01', '002', 'NAIL-50', '', ${CUR_AP}, ${DAY}, 4, 100, 1);
-- The kit's components moved without a cost: HQ takes it from the branch item.
INSERT INTO STKTxan (CO, Branch, StockCode, LinkCode, TxTp, TranDate, AP, DocNo, Qty, Amount, DrCr, WH, LastCostExcl, Onhand, Units, LineNo) VALUES
  ('01', '002', 'SCRW-30', '', 'POSCSH', '${TODAY}', ${CUR_AP}, '60001', 2, 72, 'C', '01', 9, 58, 1, 1),
  ('01', '002', 'SCRW-30', '', 'POSCSH', '${TODAY}', ${CUR_AP}, '60001', 1, 30, 'C', '01', 0, 57, 1, 2),
  ('01', '002', 'BRKT-200', '', 'POSCSH', '${TODAY}', ${CUR_AP}, '60001', 1, 70, 'C', '01', 0, 24, 1, 2),
  ('01', '002', 'HAM-450', '', 'POSASL', '${TODAY}', ${CUR_AP}, '60002', 1, 100, 'C', '01', 80, 11, 1, 1),
  ('01', '002', 'NAIL-50', '', 'POSASL', '${TODAY}', ${CUR_AP}, '60002', 4, 100, 'C', '01', 12.5, 26, 1, 2);
-- The kit: a shelf bracket and a box of screws. Kits are kept under the
-- stock-sharing branch 001; branch 001 sells another kit today, so the two
-- processes never write the same kit-sales row at HQ.
INSERT INTO STKKITMaster (CO, Branch, StockCode, KitStockCode, KitLinkCode, KitFixedCost) VALUES
  ('01', '001', 'KIT-SHELF', 'BRKT-200', '', 'N'),
  ('01', '001', 'KIT-SHELF', 'SCRW-30', '', 'N');
INSERT INTO STKKitSales (CO, Branch, StockCode, Period, DayNo, SaleQty, SaleExcl, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'KIT-SHELF', ${CUR_AP}, ${DAY}, 1, 100, '${TODAY}', '10:05:00', 'CARLA', '5E6F7A8B');

INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo, Account, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '002', 'POSCSH', '60001', 'CASH001', 'Cash sale with a kit', '${TODAY}', '10:05:05', 'CARLA', '5E6F7A8B'),
  ('0', '01', '002', 'POSASL', '60002', 'D10042', 'Account sale', '${TODAY}', '10:25:05', 'CARLA', '5E6F7A8B');
