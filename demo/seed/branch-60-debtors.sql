-- A credit journal (settlement discount) and a till refund to the demo debtor,
-- both under the debtor-sharing branch 000.
INSERT INTO DEBTxan (CO, Branch, DebtorType, Account, SourceBranch, TxNo, TranDate, AP, DocType, DocNo, Reference, TxTp,
                     Details, Amount, DrCr, VATAmount, VATRate, VATCode, Balance, GLAccNo, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '000', 'D', 'D10042', '001', 7001, '${TODAY}', ${CUR_AP}, 'J', 'J7001', 'Settlement discount', 'DEBJCR',
   'Discount for early payment', 57.5, 'C', 7.5, 15, 'S', 57.5, 6100000, '${TODAY}', '09:10:00', 'CLERK', '1A2B3C4D');
INSERT INTO POSPayOuts (CO, Branch, TillNo, CashupNo, DocNo, TxTp, PayoutCode, PayDate, Paytime, Payee, Details, Reference,
                        Supervisor, Amount, VATAmount, GLAcNo, SAPGLAcNo, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'T02', 3, '7002', 'POSCOP', 'DEBRFN', '${TODAY}', '09:20:00', 'Harbour Hardware', 'Refund of overpayment',
   'RF 7002', 'SUE', 120, 0, 'DEBPAY', 'D10042', '${TODAY}', '09:20:00', 'ANNA', '1A2B3C4D');

INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo, Account, Text1, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'DEBJCR', 'J7001', 'D10042', '', 'Credit journal', '${TODAY}', '09:10:05', 'CLERK', '1A2B3C4D'),
  ('0', '01', '001', 'DEBRFN', '7002', 'D10042', 'TILL', 'Till refund to a debtor', '${TODAY}', '09:20:05', 'ANNA', '1A2B3C4D');
