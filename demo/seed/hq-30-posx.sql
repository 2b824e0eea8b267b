-- What HQ already holds for the other till uploads of branch 001.

-- Invoice 50004 of this morning, uploaded in an earlier cycle: ten boxes of
-- floor tiles that the North Mall branch (002) is to dispatch. The dispatch
-- request reads the line's prices, the item's costs and the branch's stock.
INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, DrCr, Name, Details,
                       Reference, TotalIncl, TotalExcl, TotalVAT, TotalCostExcl, Balance, DispatchBranch,
                       DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'POSASL', 'T02', '50004', 'D10042', '${TODAY}', ${CUR_AP}, '001', 'D', 'Harbour Hardware',
   'Account sale, delivery from North Mall', 'PO 7790', 2288.5, 1990, 298.5, 1450, 2288.5, '002',
   '${TODAY}', '08:40:00', 'BEN', '1A2B3C4D');
INSERT INTO DOCDetails (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, LineNo, StockCode, LinkCode,
                        Description1, Description2, StockType, Wh, Quantity, Price, PriceExcl, PriceIncl, VATRate,
                        VATIndicator, LineTotalExcl, LineTotalIncl, LineVAT, CostExcl, Units, SqmBox,
                        DispatchBranch, DispatchQty, SourceBranch) VALUES
  ('01', '001', 'POSASL', 'T02', '50004', 'D10042', '${TODAY}', ${CUR_AP}, 1, 'TILE-6060', '',
   'Floor tile 600x600 grey', '1.44 m2 a box', 'S', '01', 10, 199, 199, 228.85, 15,
   'Y', 1990, 2288.5, 298.5, 145, 1, 1.44, '002', 10, '001');
-- Its debtor transaction, posted by that upload under the debtor-sharing
-- branch 000.
INSERT INTO DEBTxan (CO, Branch, DebtorType, Account, SourceBranch, TranDate, AP, DocType, DocNo, TxTp, Reference,
                     Details, Amount, DrCr, VATAmount, Balance, PaidAmount, DCurr, PostingDate, DTODate, DTOTime,
                     DTOUser, DTOMacID) VALUES
  ('01', '000', 'D', 'D10042', '001', '${TODAY}', ${CUR_AP}, 'I', '50004', 'POSASL', 'PO 7790',
   'Account sale, delivery from North Mall', 2288.5, 'D', 298.5, 2288.5, 0, 2288.5, '${TODAY}', '${TODAY}',
   '08:45:10', 'HQSVR', '0F0E0D0C');
INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, StockType, LastCostExcl, LastCostIncl, AvgCostExcl,
                       AvgCostIncl, RebateAvgExcl) VALUES
  ('01', '001', 'TILE-6060', '', 'S', 145, 166.75, 142.5, 163.88, 0);
INSERT INTO STKBalance (CO, Branch, StockCode, LinkCode, AP, WH, Onhand, Dispatch, LastCostExcl) VALUES
  ('01', '001', 'TILE-6060', '', ${CUR_AP}, '01', 40, 0, 145);

-- An earlier copy of held cash sale 49002, before the till corrected it: the
-- batch re-upload replaces it with the branch's rows.
INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, DrCr, Details,
                       TotalIncl, TotalExcl, TotalVAT, Status, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'POSCSH', 'T01', '49002', 'CASH001', '${PREV_TO}', ${PREV_AP}, '001', 'D', 'Cash sale',
   57.5, 50, 7.5, 'W', '${PREV_TO}', '16:42:10', 'ANNA', '1A2B3C4D');
INSERT INTO DOCDetails (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, LineNo, StockCode, LinkCode,
                        Description1, StockType, Wh, Quantity, PriceExcl, PriceIncl, VATRate, LineTotalExcl, LineVAT,
                        LineTotalIncl, Units, SourceBranch) VALUES
  ('01', '001', 'POSCSH', 'T01', '49002', 'CASH001', '${PREV_TO}', ${PREV_AP}, 1, 'NAIL-50', '',
   'Nails 50 mm 1 kg', 'S', '01', 2, 25, 28.75, 15, 50, 7.5, 57.5, 1, '001');

-- The till statistics of today as the branch sent them at a quarter past
-- eight, after the first sale (cash sale 50001: 130.00 net at a cost of
-- 114.00); the next upload replaces every figure.
INSERT INTO PosDailyStats (CO, Branch, TranDate, Trantime, Salesexcl, Salesincl, TotalVAT, Taxablesales, Slipcnt,
                           Sliplines, Avgslip, Avgslipprft, Totalcostexcl, Profit, Gp, Nettcostexcl, Nettprofit,
                           Nettgp) VALUES
  ('01', '001', '${TODAY}', '08:15:00', 130, 149.5, 19.5, 130, 1, 2, 149.5, 16, 114, 16, 12.31, 114, 16, 12.31);
