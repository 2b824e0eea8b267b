-- The item that the demo shop sells as "MUG-01", not yet online.
INSERT INTO GSMMaster (StockCode, LinkCode, StockType, Status, OnlineRange) VALUES ('MUG-01', '', 'S', 'A', 'N');
INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, StockType, OnlineRange) VALUES ('01', '001', 'MUG-01', '', 'S', 'N');
