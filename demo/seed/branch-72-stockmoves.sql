-- Stock moves of branch 001.
-- Warehouse transfer 3201: 4 kettles and 3 desk lamps from the shop floor
-- (MAIN) to the back store (BACK). HQ has no desk lamp for Main Street: it is
-- ranged there from the group master before the stock moves.
INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, TranDate, Reference, Details, FromBranch, ToBranch, FromWH, ToWH, Status, CreateUser, CreateDate, AuthUser, AuthDate, AP, DetailLines, Version) VALUES
  ('01', '001', 'STKWHT', 3201, '${TODAY}', 'Back store', 'Overflow to the back store', '001', '001', 'MAIN', 'BACK', '1', 'ANNA', '${TODAY}', 'ANNA', '${TODAY}', ${CUR_AP}, 2, '1.0.0');
INSERT INTO STKDocDet (CO, Branch, TxTp, DocNo, LineNo, StockCode, LinkCode, StockType, Description1, Quantity, LinkQty, Units, AP, TranDate) VALUES
  ('01', '001', 'STKWHT', 3201, 1, 'KETTLE', '', 'S', 'Kettle 1.7 l', 4, 4, 1, ${CUR_AP}, '${TODAY}'),
  ('01', '001', 'STKWHT', 3201, 2, 'LAMP-60', '', 'S', 'Desk lamp 60 W', 3, 3, 1, ${CUR_AP}, '${TODAY}');

-- Adjustment 3301: two kettles damaged on the shop floor (60.00 at cost, to
-- the stock-loss account of reason DMG) and one found in a count.
INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, TranDate, Reference, Details, TotalExcl, TotalIncl, DocVAT, FromWH, Status, CreateUser, CreateDate, AuthUser, AuthDate, Authtime, AuthMacID, AdjReason, AP, DetailLines, Version) VALUES
  ('01', '001', 'STKADJ', 3301, '${TODAY}', 'ADJ-17', 'Damaged kettles', -30, -30, 0, 'MAIN', '1', 'ANNA', '${TODAY}', 'BEN', '${TODAY}', '11:40:00', '1A2B3C4D', 'DMG', ${CUR_AP}, 2, '1.0.0');
INSERT INTO STKDocDet (CO, Branch, TxTp, DocNo, LineNo, StockCode, LinkCode, StockType, Description1, Quantity, LinkQty, TotalExcl, Units, AP, TranDate) VALUES
  ('01', '001', 'STKADC', 3301, 1, 'KETTLE', '', 'S', 'Kettle 1.7 l', 2, 2, -60, 1, ${CUR_AP}, '${TODAY}'),
  ('01', '001', 'STKADD', 3301, 2, 'KETTLE', '', 'S', 'Kettle 1.7 l', 1, 1, 30, 1, ${CUR_AP}, '${TODAY}');

-- Claim 5: Main Street claims a toaster that North Mall never sent.
INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, TranDate, Reference, Details, TotalExcl, FromBranch, ToBranch, Status, CreateUser, CreateDate, AP, DetailLines, Version) VALUES
  ('01', '001', 'STKIBC', 5, '${TODAY}', 'IBT 3102', 'Toaster not received', 45, '002', '002', '1', 'ANNA', '${TODAY}', ${CUR_AP}, 1, '1.0.0');
INSERT INTO STKDocDet (CO, Branch, TxTp, DocNo, LineNo, StockCode, LinkCode, Description1, Quantity, LinkQty, Status, AP, TranDate) VALUES
  ('01', '001', 'STKIBC', 5, 1, 'TOASTER', '', 'Toaster 2 slice', 1, 1, '1', ${CUR_AP}, '${TODAY}');

INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo, Text3, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'STKWHT', '3201', '', 'Overflow to the back store', '${TODAY}', '11:30:00', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'STKADJ', '3301', '', 'Damaged kettles', '${TODAY}', '11:40:30', 'BEN', '1A2B3C4D'),
  ('0', '01', '001', 'STKIBC', '5', '', 'Claim against North Mall', '${TODAY}', '11:50:00', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'STKIBB', '4', '002', 'North Mall claim accepted', '${TODAY}', '11:55:00', 'ANNA', '1A2B3C4D');
