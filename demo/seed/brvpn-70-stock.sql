-- Serial PINs held at branch 001: three airtime vouchers sent to branch 002 on
-- transfer out 3001, and one still on the shelf.
INSERT INTO PinMaster (CO, Branch, StockCode, LinkCode, Description1, StkValue, Serialno, Serialpin, GRVNo, GrvDate, SaleTxTp, SaleDocNo, SaleDate, Status) VALUES
  ('01', '001', 'AIR10', '', 'Airtime 10', 10, 'AT10-0001', '4417 2290 1183', 12, '${TODAY}', 'STKIBO', '3001', '${TODAY}', 'T'),
  ('01', '001', 'AIR10', '', 'Airtime 10', 10, 'AT10-0002', '9020 1174 6628', 12, '${TODAY}', 'STKIBO', '3001', '${TODAY}', 'T'),
  ('01', '001', 'AIR20', '', 'Airtime 20', 20, 'AT20-0001', '3381 0045 7719', 12, '${TODAY}', 'STKIBO', '3001', '${TODAY}', 'T'),
  ('01', '001', 'AIR20', '', 'Airtime 20', 20, 'AT20-0002', '6652 8310 2047', 12, '${TODAY}', '', '', '', 'A');
