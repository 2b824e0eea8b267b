-- A cash receipt from the demo debtor paying the account sale 50002, and the
-- reversal of an earlier receipt of his, both under the debtor-sharing branch 000.
INSERT INTO DOCHeader (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, AP, SourceBranch, DrCr, Name, Details, Reference,
                       TotalIncl, TotalVAT, Balance, DCURR, UnAllocated, BaseType, BaseRef, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '000', 'DEBPMT', 'T02', '80001', 'D10042', '${TODAY}', ${CUR_AP}, '001', 'C', 'Harbour Hardware', 'Account payment',
   'RCPT 80001', 230, 0, 230, 230, 'N', '', '', '${TODAY}', '09:30:00', 'ANNA', '1A2B3C4D'),
  ('01', '000', 'DEBPMR', 'T02', '80002', 'D10042', '${TODAY}', ${CUR_AP}, '001', 'D', 'Harbour Hardware',
   'Cheque returned unpaid', 'RCPT 79950', 100, 0, 100, 100, 'N', '', '', '${TODAY}', '09:40:00', 'BEN', '1A2B3C4D');
INSERT INTO DOCDetails (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, SourceBranch, LineNo, BaseType, BaseRef, Text1,
                        LineTotalIncl, LineDiscount, DrCr) VALUES
  ('01', '000', 'DEBPMT', 'T02', '80001', 'D10042', '${TODAY}', '001', 1, 'POSASL', '50002', '${TODAY}', 230, 0, 'C');
INSERT INTO DOCPayments (CO, Branch, TxTp, TillNo, DocNo, Account, TranDate, PayCode, Amount, SourceBranch) VALUES
  ('01', '000', 'DEBPMT', 'T02', '80001', 'D10042', '${TODAY}', 'CSH', 230, '001'),
  ('01', '000', 'DEBPMR', 'T02', '80002', 'D10042', '${TODAY}', 'CHQ', 100, '001');

INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo, Account, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'DEBPMT', '80001', 'D10042', 'Debtor receipt', '${TODAY}', '09:30:05', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'DEBPMR', '80002', 'D10042', 'Debtor receipt reversed', '${TODAY}', '09:40:05', 'BEN', '1A2B3C4D');
