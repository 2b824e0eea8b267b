-- Fetches from the demo shop: an order, a customer and the product of item
-- MUG-01 (which then goes online at HQ).
INSERT INTO SvrTrig (Status, CO, Branch, TxTp, StockCode, Account, DocNo, Text3, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'WOOSOA', '', '', '5001', '', 'Shop order 5001', '${TODAY}', '08:45:00', 'SHOP', '1A2B3C4D'),
  ('0', '01', '001', 'WOOSCA', '', '42', '', 'ann.oneil@example.com', 'Shop customer 42', '${TODAY}', '08:45:10', 'SHOP', '1A2B3C4D'),
  ('0', '01', '001', 'WOOSPA', 'MUG-01', '', '', '', 'Red mug', '${TODAY}', '08:45:20', 'SHOP', '1A2B3C4D');
