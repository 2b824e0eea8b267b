-- The cash office pays Coastal Paints 200.00 against GRV 7001, and till 2 pays
-- the milk man from petty cash.
INSERT INTO POSCOFPayOuts (CO, Branch, COFTillNo, DocNo, TxTp, PayoutCode, PayDate, PayTime, Payee, Details,
                           Reference, Supervisor, Amount, VATAmount, GLAcNo, SAPGLAcNo, CCYCode, GRVNo, DTODate,
                           DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'C01', 'SP7002', 'POSCOP', 'PURCH', '${TODAY}', '16:10:00', 'Coastal Paints', 'Part payment GRV 7001',
   'INV-88213', 'CARL', 200, 0, 'SUPPAY', 'S20010', 'ZAR', 7001, '${TODAY}', '16:10:00', 'CARL', '1A2B3C4D');
INSERT INTO POSPayOuts (CO, Branch, TillNo, CashupNo, DocNo, TxTp, PayoutCode, PayDate, Paytime, Payee, Details,
                        Reference, Supervisor, Amount, VATAmount, GLAcNo, SAPGLAcNo, GRVNo, DTODate, DTOTime, DTOUser,
                        DTOMacID) VALUES
  ('01', '001', 'T02', 12, 'PD0311', 'POSDBP', 'PETTY', '${TODAY}', '10:20:00', 'Dairy Direct', 'Milk for the staff',
   'Slip 311', 'ANNA', 48.3, 0, 'STAFF', '', 0, '${TODAY}', '10:20:00', 'ANNA', '1A2B3C4D');

INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo, Account, SubAccount, StockCode, Description1, CreateDate,
                     CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'POSCSP', 'SP7002', 'S20010', '', '', '${TODAY}', '${TODAY}', '16:11:00', 'CARL', '1A2B3C4D'),
  ('0', '01', '001', 'POSDBP', 'PD0311', '', 'T02', 'PETTY', '${TODAY}', '${TODAY}', '10:21:00', 'ANNA', '1A2B3C4D');
