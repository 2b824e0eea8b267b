-- A new debtor opened at branch 001 with two contact persons, a deal on the
-- claw hammer for him, and the sister company's account closed (it has
-- transactions at HQ, so HQ retires it). Debtor rows are kept under the
-- debtor-sharing branch 000.
INSERT INTO DEBMaster (CO, Branch, Account, Name, DebtorType, TradeName, BusAddress1, BusAddress2, Telephone, Telephone2,
                       Email, CellPhone, Status, AccountType, CreditLimit, TermCode, CreateDate, CreateTime, CreateUser,
                       CreateMacID, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '000', 'D20077', 'Seaside Builders', 'D', 'Seaside', '4 Quay Street', 'Harbour', '021 555 0101', '021 555 0102',
   'accounts@seaside.example', '082 555 0103', 'A', 'OI', 15000, '30D', '${TODAY}', '10:00:00', 'ANNA', '1A2B3C4D',
   '${TODAY}', '10:00:00', 'ANNA', '1A2B3C4D');
INSERT INTO DEBContacts (CO, Branch, DebtorType, Account, Title, Name, Surname, Designation, EMail, CellPhone, Status,
                         PrtySeq, MailStmt, MailInv, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '000', 'D', 'D20077', 'Mr', 'Sipho', 'Dlamini', 'Owner', 'sipho@seaside.example', '082 555 0110', 'A', 1, 'Y', 'Y',
   '${TODAY}', '10:01:00', 'ANNA', '1A2B3C4D'),
  ('01', '000', 'D', 'D20077', 'Ms', 'Karen', 'O''Reilly', 'Buyer', 'karen@seaside.example', '082 555 0111', 'A', 2, 'N', 'Y',
   '${TODAY}', '10:01:30', 'ANNA', '1A2B3C4D'),
  ('01', '000', 'D', 'IC0002', 'Mr', 'Pieter', 'Botha', 'Accounts', 'accounts@coastal.example', '', 'A', 1, 'Y', 'Y',
   '${TODAY}', '10:02:00', 'BEN', '1A2B3C4D');
INSERT INTO DEBDeals (CO, Branch, DealNo, DebtorType, Account, Name, StockCode, LinkCode, Description1, PriceExcl, PriceIncl,
                      FromDate, ToDate, DealRangeDays, MinimumBuy, CreatedDate, CreatedTime, CreatedUser, CreatedMacID,
                      DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '000', 1, 'D', 'D20077', 'Seaside Builders', 'HAM-450', '', 'Claw hammer 450 g', 90, 103.5,
   '${TODAY}', '${NEXT_TO}', 30, 5, '${TODAY}', '10:05:00', 'ANNA', '1A2B3C4D', '${TODAY}', '10:05:00', 'ANNA', '1A2B3C4D');

INSERT INTO SvrTrig (Status, CO, Branch, TxTp, StockCode, LinkCode, Account, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'DEBMSA', '', '', 'D20077', 'New debtor', '${TODAY}', '10:01:45', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'DEBDLA', 'HAM-450', '', 'D20077', 'Debtor deal added', '${TODAY}', '10:05:05', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'DEBMSD', '', '', 'IC0002', 'Debtor account closed', '${TODAY}', '10:10:00', 'BEN', '1A2B3C4D');
