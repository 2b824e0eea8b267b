-- Laybye 7001 of customer LB0001 at branch 001: opened with a deposit, an item
-- added, then a payment taken; the triggers come in that order.
INSERT INTO POSLBCust (CO, Branch, LBCustNo, Name, Address1, Address2, CellPhone, IDNo, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'LB0001', 'Thandi O''Neill', '14 Dock Road', 'Harbour', '0825550101', '8506150123088', '${TODAY}', '09:00:00', 'ANNA', '1A2B3C4D');
INSERT INTO POSLBHead (CO, Branch, LBCustNo, LBNo, LBDate, LBExpDate, OpenBalance, Paid, Balance, Status, CostExcl, CostIncl,
                       TotalVAT, Levy, TillNo, DocNo, AP, Deposit, DetailLines, Notes, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'LB0001', '7001', '${TODAY}', '${NEXT_TO}', 345, 150, 195, 'O', 240, 276, 45, 0, 'T02', '7001', ${CUR_AP}, 100, 2,
   'Collect before month end', '${TODAY}', '09:40:00', 'ANNA', '1A2B3C4D');
INSERT INTO POSLBDetail (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, LineNo, StockCode, Description1, Quantity, PriceIncl,
                         LineTotalIncl, Units, Wh, StockType, AP, SourceBranch) VALUES
  ('01', '001', 'POSLBS', 'T02', '7001', 'LB0001', '${TODAY}', 1, 'HAM-450', 'Claw hammer 450 g', 2, 115, 230, 1, '01', 'S', ${CUR_AP}, '001'),
  ('01', '001', 'POSLBS', 'T02', '7001', 'LB0001', '${TODAY}', 2, 'NAIL-50', 'Nails 50 mm 1 kg', 1, 28.75, 28.75, 1, '01', 'S', ${CUR_AP}, '001'),
  ('01', '001', 'POSLBS', 'T02', '7001', 'LB0001', '${TODAY}', 3, 'SCRW-30', 'Screws 30 mm box', 2, 43.125, 86.25, 1, '01', 'S', ${CUR_AP}, '001');
INSERT INTO POSLBTxan (CO, Branch, LBCustNo, LBNo, TxTp, TxanDate, Details, Amount, DrCr, AP, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'LB0001', '7001', 'POSLBS', '${TODAY}', 'LAYBYE DEPOSIT', 100, 'C', ${CUR_AP}, '${TODAY}', '09:05:00', 'ANNA', '1A2B3C4D');

-- The payment of 50 on the laybye, a till document on the customer's debtor account.
INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, Name, Reference, Details,
                       TotalIncl, TotalExcl, Deposit, Balance, BaseRef, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '000', 'POSLPM', 'T02', '60001', 'LAYBYE', '${TODAY}', ${CUR_AP}, '001', 'Thandi O''Neill', '7001', 'Laybye payment',
   50, 50, 50, 195, '7001', '${TODAY}', '09:30:00', 'ANNA', '1A2B3C4D');
INSERT INTO DOCPayments (CO, Branch, TxTp, TillNo, DocNo, PayCode, LineNo, Amount, TranDate, Account, SourceBranch) VALUES
  ('01', '000', 'POSLPM', 'T02', '60001', 'CSH', 1, 50, '${TODAY}', 'LAYBYE', '001');

INSERT INTO SvrTrig (Status, CO, Branch, TxTp, StockCode, Account, DocNo, Text1, Text2, Text3, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'POSLBC', '', 'LB0001', '', '', '', '', 'Laybye customer', '${TODAY}', '09:00:05', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'POSLBS', '', 'LB0001', '7001', '', '', '', 'Laybye opened', '${TODAY}', '09:05:05', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'POSLIA', 'SCRW-30', 'LB0001', '7001', '', '', '3', 'Laybye item added', '${TODAY}', '09:20:05', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'POSLPM', '', 'LAYBYE', '60001', 'LB0001', '7001', '', 'Laybye payment', '${TODAY}', '09:30:05', 'ANNA', '1A2B3C4D');

-- Laybye 7002 of the same customer, opened and later expired: its hammer goes
-- back to free stock.
INSERT INTO POSLBHead (CO, Branch, LBCustNo, LBNo, LBDate, LBExpDate, OpenBalance, Paid, Balance, Status, Levy, TillNo, DocNo,
                       AP, Deposit, DetailLines, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'LB0001', '7002', '${PREV_FROM}', '${PREV_TO}', 115, 30, 85, 'O', 15, 'T02', '7002', ${PREV_AP}, 30, 1,
   '${TODAY}', '10:00:00', 'ANNA', '1A2B3C4D');
INSERT INTO POSLBDetail (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, LineNo, StockCode, Description1, Quantity, LinkQty,
                         PriceIncl, LineTotalIncl, Units, Wh, StockType, AP, SourceBranch) VALUES
  ('01', '001', 'POSLBS', 'T02', '7002', 'LB0001', '${PREV_FROM}', 1, 'HAM-450', 'Claw hammer 450 g', 1, 1, 115, 115, 1, '01', 'S', ${PREV_AP}, '001');
INSERT INTO POSLBTxan (CO, Branch, LBCustNo, LBNo, TxTp, TxanDate, Details, Amount, DrCr, AP, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'LB0001', '7002', 'POSLBS', '${PREV_FROM}', 'LAYBYE DEPOSIT', 30, 'C', ${PREV_AP}, '${PREV_FROM}', '09:00:00', 'ANNA', '1A2B3C4D');

-- Laybye 7003 of customer LB0002, opened and then cancelled with a full
-- refund of 60 less a levy of 20: its nails go back to free stock.
INSERT INTO POSLBCust (CO, Branch, LBCustNo, Name, Address1, CellPhone, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'LB0002', 'Sipho Dlamini', '3 Quay Street', '0835550202', '${TODAY}', '10:10:00', 'BEN', '1A2B3C4D');
INSERT INTO POSLBHead (CO, Branch, LBCustNo, LBNo, LBDate, LBExpDate, OpenBalance, Paid, Balance, Status, Levy, TillNo, DocNo,
                       AP, Deposit, DetailLines, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'LB0002', '7003', '${TODAY}', '${NEXT_TO}', 86.25, 80, 6.25, 'C', 20, 'T02', '7003', ${CUR_AP}, 80, 1,
   '${TODAY}', '10:30:00', 'BEN', '1A2B3C4D');
INSERT INTO POSLBDetail (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, LineNo, StockCode, Description1, Quantity, LinkQty,
                         PriceIncl, LineTotalIncl, Units, Wh, StockType, AP, SourceBranch) VALUES
  ('01', '001', 'POSLBS', 'T02', '7003', 'LB0002', '${TODAY}', 1, 'NAIL-50', 'Nails 50 mm 1 kg', 3, 3, 28.75, 86.25, 1, '01', 'S', ${CUR_AP}, '001');
INSERT INTO POSLBTxan (CO, Branch, LBCustNo, LBNo, TxTp, TxanDate, Details, Amount, DrCr, AP, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'LB0002', '7003', 'POSLBS', '${TODAY}', 'LAYBYE DEPOSIT', 80, 'C', ${CUR_AP}, '${TODAY}', '10:15:00', 'BEN', '1A2B3C4D');
INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, Name, Reference, Details,
                       TotalIncl, TotalExcl, Balance, BaseRef, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '000', 'POSLBR', 'T02', '60002', 'LAYBYE', '${TODAY}', ${CUR_AP}, '001', 'Sipho Dlamini', '7003', 'Laybye refund',
   60, 60, 0, '7003', '${TODAY}', '10:30:00', 'BEN', '1A2B3C4D');

INSERT INTO SvrTrig (Status, CO, Branch, TxTp, StockCode, Account, DocNo, Text1, Text2, Text3, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'POSLBS', '', 'LB0001', '7002', '', '', '', 'Laybye opened', '${TODAY}', '10:00:05', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'POSLEX', '', 'LAYBYE', '7002', 'LB0001', '7002', '', 'Laybye expired', '${TODAY}', '10:05:05', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'POSLBC', '', 'LB0002', '', '', '', '', 'Laybye customer', '${TODAY}', '10:10:05', 'BEN', '1A2B3C4D'),
  ('0', '01', '001', 'POSLBS', '', 'LB0002', '7003', '', '', '', 'Laybye opened', '${TODAY}', '10:15:05', 'BEN', '1A2B3C4D'),
  ('0', '01', '001', 'POSLBR', '', 'LAYBYE', '60002', 'LB0002', '7003', '', 'Laybye refunded', '${TODAY}', '10:30:05', 'BEN', '1A2B3C4D');

-- Later the same day: 20 of laybye 7001's payments reversed with a levy of
-- 5 on the header, and the expired laybye 7002 refunded (30 paid less its
-- levy of 15).
UPDATE POSLBHead SET Levy = 5 WHERE LBNo = '7001';
INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, Name, Reference, Details,
                       TotalIncl, TotalExcl, Balance, BaseRef, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '000', 'POSLPR', 'T02', '60003', 'LAYBYE', '${TODAY}', ${CUR_AP}, '001', 'Thandi O''Neill', '7001', 'Laybye payment reversal',
   20, 20, 215, '7001', '${TODAY}', '11:00:00', 'ANNA', '1A2B3C4D'),
  ('01', '000', 'POSLER', 'T02', '60004', 'LAYBYE', '${TODAY}', ${CUR_AP}, '001', 'Thandi O''Neill', '7002', 'Expired laybye refund',
   15, 15, 0, '7002', '${TODAY}', '11:10:00', 'ANNA', '1A2B3C4D');

INSERT INTO SvrTrig (Status, CO, Branch, TxTp, StockCode, Account, DocNo, Text1, Text2, Text3, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'POSLPR', '', 'LAYBYE', '60003', 'LB0001', '7001', '', 'Laybye payment reversed', '${TODAY}', '11:00:05', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'POSLER', '', 'LAYBYE', '60004', 'LB0001', '7002', '', 'Expired laybye refunded', '${TODAY}', '11:10:05', 'ANNA', '1A2B3C4D');
