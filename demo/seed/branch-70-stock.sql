-- Stock triggers of branch 001: the serial PINs of virtual cards sent to
-- branch 002 on transfer out 3001 follow them to HQ's serial-PIN database.
INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo, Text1, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'STKVPN', '3001', '002', 'Airtime PINs to North Mall', '${TODAY}', '09:10:00', 'ANNA', '1A2B3C4D');

-- Request 8: Main Street asks North Mall for 6 kettles and 4 toasters.
INSERT INTO STKIBTReqHdr (CO, Branch, TxTp, IBRReqNo, TranDate, ToBranch, Status, DTODate, DTOTime, DTOUser, DTOMacID, Reference, ToWH, FromBranch, FromWH) VALUES
  ('01', '001', 'STKIRO', 8, '${TODAY}', '002', 'O', '${TODAY}', '09:12:00', 'ANNA', '1A2B3C4D', 'Weekend promotion', 'MAIN', '001', 'MAIN');
INSERT INTO STKIBTReqDetl (CO, Branch, TxTp, IBRReqNo, StockCode, LinkCode, Description1, Quantity, Onhand, BROnhand) VALUES
  ('01', '001', 'STKIRO', 8, 'KETTLE', '', 'Kettle 1.7 l', 6, 1, 12),
  ('01', '001', 'STKIRO', 8, 'TOASTER', '', 'Toaster 2 slice', 4, 0, 7);

-- Transfer out 3102: Main Street sends North Mall the 5 kettles of North
-- Mall's request 9 (whose copies are at HQ already). North Mall has never
-- stocked kettles: the upload ranges the item there from the group master.
INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, TranDate, Reference, Details, TotalExcl, TotalIncl, DocVAT, FromBranch, ToBranch, FromWH, ToWH, Status, CreateUser, CreateDate, AuthUser, AuthDate, AP, DetailLines, Version, IBTReqNo) VALUES
  ('01', '001', 'STKIBO', 3102, '${TODAY}', 'REQ 9', 'Kettles to North Mall', 150, 172.5, 22.5, '001', '002', 'MAIN', 'MAIN', '1', 'ANNA', '${TODAY}', 'ANNA', '${TODAY}', ${CUR_AP}, 1, '1.0.0', 9);
INSERT INTO STKDocDet (CO, Branch, TxTp, DocNo, LineNo, StockCode, LinkCode, StockType, Description1, Quantity, Price, TotalExcl, TotalIncl, TotalVAT, VATCode, VATRate, CaptureType, LinkQty, AP, Units, Status, RecvQty, TranDate) VALUES
  ('01', '001', 'STKIBO', 3102, 1, 'KETTLE', '', 'S', 'Kettle 1.7 l', 5, 30, 150, 172.5, 22.5, 'S', 15, 'R', 5, ${CUR_AP}, 1, 'A', 0, '${TODAY}');

INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'STKIRO', '8', 'Stock request to North Mall', '${TODAY}', '09:12:30', 'ANNA', '1A2B3C4D'),
  ('0', '01', '001', 'STKIBO', '3102', 'Kettles to North Mall', '${TODAY}', '09:20:00', 'ANNA', '1A2B3C4D');

-- Main Street received North Mall's 3 kettles (transfer 3050) and authorised
-- its receiving document.
INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, TranDate, Details, FromBranch, ToBranch, FromWH, ToWH, Status, AuthUser, AuthDate, AuthTime, AuthMacID, AP) VALUES
  ('01', '001', 'STKIBI', 3050, '${TODAY}', 'Kettles from North Mall', '002', '001', 'MAIN', 'MAIN', '9', 'ANNA', '${TODAY}', '09:25:00', '1A2B3C4D', ${CUR_AP});
INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo, Description1, CreateDate, CreateTime, CreateUser, CreateMacID) VALUES
  ('0', '01', '001', 'STKIBI', '3050', 'Kettles from North Mall', '${TODAY}', '09:25:30', 'ANNA', '1A2B3C4D');
