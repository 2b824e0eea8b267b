-- Goods received at branch 001 from supplier SUP100 against purchase order
-- 900 (four cases of wood glue, 12 bottles a case), and a return to the same
-- supplier of one claw hammer.
INSERT INTO STKGRVHead (CO, Branch, Account, TxTp, GRVNo, GRVDate, DocNo, DocDate, DocType, DocTotalIncl,
                        DocTotalExcl, DocTax, GRVTotalExcl, GRVTotalIncl, GRVTax, GRVStatus, TaxIndicator, OrderNo, WH,
                        AP, DetailLines, CreateDate, CreateTime, CreateUser, CreateMacID, Version) VALUES
  ('01', '001', 'SUP100', 'STKGRV', 7001, '${TODAY}', 'INV-55120', '${TODAY}', 'INV', 1104, 960, 144, 960, 1104, 144,
   'O', '', 900, '01', ${CUR_AP}, 1, '${TODAY}', '10:05:00', 'CARL', '1A2B3C4D', '1.0.0'),
  ('01', '001', 'SUP100', 'STKRTD', 7002, '${TODAY}', 'RTN-0042', '${TODAY}', 'RTN', 92, 80, 12, 80, 92, 12,
   'O', '', 0, '01', ${CUR_AP}, 1, '${TODAY}', '11:20:00', 'CARL', '1A2B3C4D', '1.0.0');
INSERT INTO STKGRVDetl (CO, Branch, Account, TxTp, GRVNo, GRVDate, AP, LineNo, StockCode, LinkCode, Description1,
                        StockType, WH, RecvQty, LinkQty, RecvPrice, RecvTotal, RecvTax, TaxRate, Units, CostDecimal,
                        DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'SUP100', 'STKGRV', 7001, '${TODAY}', ${CUR_AP}, 1, 'GLUE-500', 'GLUE-500-12', 'Wood glue 500 ml x 12',
   'S', '01', 4, 48, 240, 960, 144, 15, 12, 2, '${TODAY}', '10:05:00', 'CARL', '1A2B3C4D'),
  ('01', '001', 'SUP100', 'STKRTD', 7002, '${TODAY}', ${CUR_AP}, 1, 'HAM-450', '', 'Claw hammer 450 g',
   'S', '01', 1, 1, 80, 80, 12, 15, 1, 2, '${TODAY}', '11:20:00', 'CARL', '1A2B3C4D');
-- The glue's cost snapshot, which the authorisation requires of a GRV line.
INSERT INTO STKGRVDAvgCosts (CO, Branch, Account, TxTp, GRVNo, StockCode, LinkCode, Description1, Units, CostDecimal,
                             RecvQty, RecvCostExcl, NewUnitAvgCost, NewUnitRebAmnt) VALUES
  ('01', '001', 'SUP100', 'STKGRV', 7001, 'GLUE-500', 'GLUE-500-12', 'Wood glue 500 ml x 12', 12, 2, 4, 240, 20, 0);
INSERT INTO STKGRVHSupp (CO, Branch, Account, TxTp, GRVNo, Supplier, Name, DocNo, DocTotalIncl, DocTotalExcl, DocTax,
                         Transporter) VALUES
  ('01', '001', 'SUP100', 'STKGRV', 7001, 'SUP100', 'Bond Adhesives', 'INV-55120', 1104, 960, 144, 'N');
INSERT INTO STKGLog (CO, Branch, Account, TxTp, GRVNo, GRVDate, DocType, RecvDate, RecvTime, RecvUser, RecvMacID,
                     PrintDate, PrintTime, PrintUser, PrintMacID, GRVType) VALUES
  ('01', '001', 'SUP100', 'STKGRV', 7001, '${TODAY}', 'INV', '${TODAY}', '10:05:00', 'CARL', '1A2B3C4D',
   '${TODAY}', '10:06:30', 'CARL', '1A2B3C4D', 'G');
-- On hand after each: the 6 bottles of glue and 48 more; the hammers left
-- after the morning's sales (branch-20-pos) less the one returned.
INSERT INTO STKTxan (CO, Branch, StockCode, LinkCode, TxTp, TranDate, AP, DocNo, RefNo, Qty, LinkQty, Price, Amount,
                     DrCr, WH, LastCostExcl, Units, LineNo, Onhand) VALUES
  ('01', '001', 'GLUE-500', 'GLUE-500-12', 'STKGRV', '${TODAY}', ${CUR_AP}, 'INV-55120', '7001', 4, 48, 240, 960, 'D',
   '01', 240, 12, 1, 54),
  ('01', '001', 'HAM-450', '', 'STKRTD', '${TODAY}', ${CUR_AP}, 'RTN-0042', '7002', 1, 1, 80, 80, 'C', '01', 80, 1, 1, 8);
-- The supplier as the branch knows it (its name goes on the return's default
-- supplier row).
INSERT INTO CRDMaster (CO, Branch, Account, Name) VALUES ('01', '000', 'SUP100', 'Bond Adhesives');

INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo, Account, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'STKGRV', '7001', 'SUP100', 'Goods received against order 900', '${TODAY}', '10:07:00', 'CARL', '1A2B3C4D'),
  ('0', '01', '001', 'STKRTD', '7002', 'SUP100', 'Hammer returned to supplier', '${TODAY}', '11:21:00', 'CARL', '1A2B3C4D');
