-- The other till uploads of branch 001: a cheque, the day's till statistics,
-- a gift voucher sold on account, a batch of held cash sales sent again and a
-- dispatch request to the North Mall branch (002).

-- A customer paid cash sale 50006 with a cheque; the cheque is known by its
-- branch, amount and day.
INSERT INTO POSCHEQMST (CO, Branch, TranDate, Account, Name, CheqDate, Cheqno, CheqAccNo, CheqName, Cheqbank, Phone,
                        Idno, Amount, Supervisor, DocTxTp, Docno, Tillno, DepositDate, Status, DTODate, DTOTime,
                        DTOUser, DTOMacID, Comment, PdcIndicator) VALUES
  ('01', '001', '${TODAY}', 'CASH001', 'P Naidoo', '${TODAY}', '000417', '62004418890', 'P Naidoo',
   'First National Bank', '021 555 0142', '8003155123087', 1250, 'BEN', 'POSCSH', '50006', 'T02', '${TODAY}', 'O',
   '${TODAY}', '09:15:00', 'ANNA', '1A2B3C4D', 'Verified with the bank by phone', 'N');

-- The till statistics of today after the three sales (branch-20-pos): two
-- sales of 130.00 and 200.00 net at a cost of 114.00 and 160.00, and the
-- return of 25.00 net (cost 12.50) kept apart from them.
INSERT INTO PosDailyStats (CO, Branch, TranDate, Trantime, Salesexcl, Salesincl, TotalVAT, Exemptsales, Taxablesales,
                           Discount, Slipcnt, Sliplines, Avgslip, Avgslipprft, Totalcostexcl, Profit, Gp, Rebates,
                           Nettcostexcl, Nettprofit, Nettgp, Roundingup, Roundingdown, Charity, Retnexcl, Retnincl,
                           RetnVAT, Retnprft) VALUES
  ('01', '001', '${TODAY}', '08:35:00', 330, 379.5, 49.5, 0, 330,
   0, 2, 3, 189.75, 28, 274, 56, 16.97, 0,
   274, 56, 16.97, 0, 0, 0, 25, 28.75,
   3.75, 12.5);

-- Gift voucher GV1007 sold on account to Harbour Hardware (document 50005),
-- with its "POSVSA" debtor transaction under the debtor-sharing branch 000.
INSERT INTO POSVouchers (CO, VoucherBranch, Voucherno, VoucherType, Datecreated, VoucherexpDate, Amount, Vat,
                         VoucherTxTp, Status, DocTxTp, Docno, Tillno, Account, Name, Address1, Address2, Phone,
                         Description, CashUpNo, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'GV1007', 'GIFT', '${TODAY}', '${NEXT_TO}', 500, 65.22,
   'POSVSA', 'A', 'POSVSA', '50005', 'T02', 'D10042', 'Harbour Hardware', '12 Quay Road', 'Harbour', '021 555 0190',
   'Gift voucher for staff awards', 14, '${TODAY}', '09:20:00', 'BEN', '1A2B3C4D');
INSERT INTO DEBTxan (CO, Branch, DebtorType, Account, SourceBranch, TranDate, AP, DocType, DocNo, TxTp, Reference,
                     Details, Amount, DrCr, VATAmount, Balance, PaidAmount, DCurr, DTODate, DTOTime, DTOUser,
                     DTOMacID) VALUES
  ('01', '000', 'D', 'D10042', '001', '${TODAY}', ${CUR_AP}, 'I', '50005', 'POSVSA', 'GV1007',
   'Gift voucher sale', 500, 'D', 65.22, 500, 0, 500, '${TODAY}', '09:20:00', 'BEN', '1A2B3C4D');

-- Batch B0007: the held cash sales of the last day of last month, sent again
-- after the till corrected sale 49002.
INSERT INTO POSFcstHdr (CO, Branch, BatchNo, FromDate, ToDate) VALUES
  ('01', '001', 'B0007', '${PREV_TO}', '${PREV_TO}');
INSERT INTO POSFcstDet (CO, Branch, BatchNo, TranDate) VALUES
  ('01', '001', 'B0007', '${PREV_TO}');
INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, DrCr, Details,
                       TotalIncl, TotalExcl, TotalVAT, TotalCostExcl, Status, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'POSCSH', 'T01', '49001', 'CASH001', '${PREV_TO}', ${PREV_AP}, '001', 'D', 'Cash sale',
   92, 80, 12, 80, 'W', '${PREV_TO}', '16:30:25', 'ANNA', '1A2B3C4D'),
  ('01', '001', 'POSCSH', 'T01', '49002', 'CASH001', '${PREV_TO}', ${PREV_AP}, '001', 'D', 'Cash sale',
   67.85, 59, 8.85, 21.5, 'W', '${PREV_TO}', '16:42:10', 'ANNA', '1A2B3C4D'),
  ('01', '001', 'POSCSH', 'T01', '49003', 'CASH001', '${PREV_TO}', ${PREV_AP}, '001', 'D', 'Cash sale',
   41.4, 36, 5.4, 9, 'W', '${PREV_TO}', '17:05:40', 'BEN', '1A2B3C4D');
INSERT INTO DOCDetails (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, LineNo, StockCode, LinkCode,
                        Description1, StockType, Wh, Quantity, PriceExcl, PriceIncl, VATRate, LineTotalExcl, LineVAT,
                        LineTotalIncl, Units, SourceBranch) VALUES
  ('01', '001', 'POSCSH', 'T01', '49001', 'CASH001', '${PREV_TO}', ${PREV_AP}, 1, 'HAM-450', '',
   'Claw hammer 450 g', 'S', '01', 1, 80, 92, 15, 80, 12, 92, 1, '001'),
  ('01', '001', 'POSCSH', 'T01', '49002', 'CASH001', '${PREV_TO}', ${PREV_AP}, 1, 'NAIL-50', '',
   'Nails 50 mm 1 kg', 'S', '01', 1, 25, 28.75, 15, 25, 3.75, 28.75, 1, '001'),
  ('01', '001', 'POSCSH', 'T01', '49002', 'CASH001', '${PREV_TO}', ${PREV_AP}, 2, 'SCRW-30', '',
   'Screws 30 mm box', 'S', '01', 1, 34, 39.1, 15, 34, 5.1, 39.1, 1, '001'),
  ('01', '001', 'POSCSH', 'T01', '49003', 'CASH001', '${PREV_TO}', ${PREV_AP}, 1, 'SCRW-30', '',
   'Screws 30 mm box', 'S', '01', 1, 36, 41.4, 15, 36, 5.4, 41.4, 1, '001');

-- Invoice 50004 and its dispatch note: North Mall (002) delivers the ten
-- boxes of tiles; the note is kept under this branch (001).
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
INSERT INTO DEBDispInv (CO, Branch, DocNo, Account, Status, Comment, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', '50004', 'D10042', 'O', 'Delivery from North Mall', '${TODAY}', '08:41:00', 'BEN', '1A2B3C4D');
INSERT INTO DEBBRDispDet (CO, Branch, Account, TxTp, DocNo, DispatchNo, LineNo, StockCode, LinkCode, Description1,
                          Description2, TileItem, SqmBox, Quantity, Units, WH, InvQty, DispatchID, DispBoxes,
                          DispatchQty, DispatchBalance) VALUES
  ('01', '001', 'D10042', 'POSASL', '50004', 1, 1, 'TILE-6060', '', 'Floor tile 600x600 grey',
   '1.44 m2 a box', 'Y', 1.44, 10, 1, '01', 10, 1, 10,
   10, 0);
INSERT INTO DEBBRDispHdr (CO, Branch, Account, Name, TxTp, DocNo, DispatchNo, DispDate, PrintCount, Address1,
                          Address2, PostCode, Telephone, Notes, WH, SourceTxTp, SourceDocNo, FromBranch, ToBranch,
                          DetailLines, AuthUser, Status, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'D10042', 'Harbour Hardware', 'POSASL', '50004', 1, '${TODAY}', 1, '12 Quay Road',
   'Harbour', '8001', '021 555 0190', 'Deliver to the back gate', '01', 'POSASL', '50004', '001', '002',
   1, 'BEN', 'A', '${TODAY}', '08:41:00', 'BEN', '1A2B3C4D');

INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo, Account, SubAccount, StockCode, PriceCode, Description1,
                     Text1, Text2, Text3, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'POSCQA', '', '', '', '', '', 'Cheque for cash sale 50006',
   '1250.00', '', '', '${TODAY}', '09:15:05', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'POSDST', '', '', '', '', '', 'Till statistics of the day',
   '', '', '', '${TODAY}', '09:16:00', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'POSVCA', 'GV1007', 'D10042', '', '', '', 'Gift voucher sold on account',
   '50005', '', '', '${TODAY}', '09:20:05', 'BEN', '1A2B3C4D'),
  ('0', '01', '001', 'POSMAN', 'B0007', '', '', '', '', 'Held cash sales sent again',
   '', '', '', '${TODAY}', '09:25:00', 'BEN', '1A2B3C4D'),
  ('0', '01', '001', 'DEBDSP', '50004', 'D10042', '001', 'TILE-6060', '1', '002',
   '1', '10', '01', '${TODAY}', '09:30:00', 'BEN', '1A2B3C4D');
