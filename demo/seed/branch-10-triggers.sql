-- Pending triggers of branch 001 for HQ. Types whose processors are not in
-- this build end "9" with the forced-status message; a blank type ends "5".
INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo, Account, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'CMNMAC', '', '', 'Till 2 MAC address registered', '${TODAY}', '08:01:10', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'ZZZTST', '1001', '', 'Type no processor handles', '${TODAY}', '08:02:30', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', '', '1002', '', 'Trigger with a blank type', '${TODAY}', '08:03:45', 'BEN', '1A2B3C4D'),
  ('0', '01', '001', 'DEBQOT', '2001', 'D10042', 'Debtor quotation', '${TODAY}', '08:05:00', 'BEN', '1A2B3C4D'),
  ('0', '01', '001', 'XFRLOG', '1003', '', 'Unknown transfer log type', '${TODAY}', '08:06:15', 'ANNA', '1A2B3C4D');
