-- Stock triggers of branch 001: the serial PINs of virtual cards sent to
-- branch 002 on transfer out 3001 follow them to HQ's serial-PIN database.
INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo, Text1, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'STKVPN', '3001', '002', 'Airtime PINs to North Mall', '${TODAY}', '09:10:00', 'ANNA', '1A2B3C4D');
