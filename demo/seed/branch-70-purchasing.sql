-- A purchase order of branch 001 to creditor SUP01 (two lines, a size
-- breakdown, a diary entry) and a price comparison against a rival store,
-- with the triggers that upload them to HQ.
INSERT INTO PUROrdHdr (CO, Branch, Account, OrderNo, OrderDate, DeliveryDate, Name, Buyer, Status, VATIndicator,
                       TotalVAT, TotalExcl, TotalIncl, DetailLines, WH, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'SUP01', 7001, '${TODAY}', '${TODAY}', 'Kitchen Wholesale', 'ANNA', 'O', 'I',
   67.5, 450, 517.5, 2, '01', '${TODAY}', '08:30:00', 'ANNA', '1A2B3C4D');
INSERT INTO PUROrdDet (CO, Branch, Account, OrderNo, LineNo, StockCode, Description1, Quantity, BalQty, PriceIncl,
                       VAT, TotalExcl, TotalIncl, VATCode, VATRate, WH, Units, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'SUP01', 7001, 1, 'MUG01', 'Red mug', 12, 12, 28.75, 45, 300, 345, 'S', 15, '01', 1,
   '${TODAY}', '08:30:00', 'ANNA', '1A2B3C4D'),
  ('01', '001', 'SUP01', 7001, 2, 'PLATE01', 'Dinner plate', 6, 6, 28.75, 22.5, 150, 172.5, 'S', 15, '01', 1,
   '${TODAY}', '08:30:00', 'ANNA', '1A2B3C4D');
INSERT INTO PUROrdDetSizes (CO, Branch, Account, OrderNo, LineNo, StockCode, Seq, SizeCode, Quantity) VALUES
  ('01', '001', 'SUP01', 7001, 1, 'MUG01', 1, 'S', 4), ('01', '001', 'SUP01', 7001, 1, 'MUG01', 2, 'L', 8);
INSERT INTO PUROrdDiary (CO, Branch, Account, OrderNo, EntryDate, EntryTime, Details, DTODate, DTOUser) VALUES
  ('01', '001', 'SUP01', 7001, '${TODAY}', '08:31:00', 'Order phoned through', '${TODAY}', 'ANNA');

INSERT INTO PURCOMPHDR (CO, Comno, PmCode, Description, FromDate, ToDate, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', 'RIVAL1', 'MAR', 'Rival prices this month', '${TODAY}', '${TODAY}', '${TODAY}', '08:35:00', 'BEN', '1A2B3C4D');
INSERT INTO PURCOMPDET (CO, Comno, PmCode, StockCode, Description1, SellExcl, SellIncl, FromQty, ToQty, Units) VALUES
  ('01', 'RIVAL1', 'MAR', 'MUG01', 'Red mug', 30, 34.5, 1, 99, 1);
INSERT INTO PURCOMMST (CO, Comno, Name, Address1, TelePhone, DTODate, DTOUser) VALUES
  ('01', 'RIVAL1', 'Rival Homeware', '3 High Street', '021 555 0100', '${TODAY}', 'BEN');
INSERT INTO PURCOMSTPR (CO, Comno, StockCode, Description1, SellExcl, SellIncl, PriceDate) VALUES
  ('01', 'RIVAL1', 'MUG01', 'Red mug', 30, 34.5, '${TODAY}');

INSERT INTO SvrTrig (Status, CO, Branch, TxTp, Account, DocNo, Text1, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'PURORD', 'SUP01', '7001', '', 'Purchase order 7001', '${TODAY}', '08:32:00', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'PURCMP', '', 'RIVAL1', 'MAR', 'Price comparison RIVAL1', '${TODAY}', '08:36:00', 'BEN', '1A2B3C4D');
