-- Creditor work of branch 001, whose creditor data is kept under the sharing
-- branch 000: a claim against Coastal Paints for short-delivered tins, a
-- changed contact person, and a claim posted last month with its creditor
-- transaction, allocation, stock transaction and ledger lines.

INSERT INTO CRDClaimHdr (CO, Branch, Account, SourceBranch, ClaimNo, ClaimDate, Name, Address1, Telephone, Contact,
                         Reference, GRVNo, SuppDocNo, ClaimType, ClaimCode, TotalIncl, TotalExcl, VATAmount,
                         VATIndicator, Status, DTODate, DTOTime, DTOUser, DTOMacID, PostDate, Notes) VALUES
  ('01', '000', 'S20010', '001', 3101, '${TODAY}', 'Coastal Paints', '4 Dock Road', '021 555 0300', 'M O''Neill',
   'Short delivery', 7001, 'INV-88213', 'S', 'SHORT', 230, 200, 30, 'Y', 'O', '${TODAY}', '08:40:00', 'ANNA',
   '1A2B3C4D', '', 'Two tins short on the delivery of the 1st'),
  ('01', '000', 'S20010', '001', 3090, '${PREV_FROM}', 'Coastal Paints', '4 Dock Road', '021 555 0300', 'M O''Neill',
   'Damaged stock', 6950, 'INV-87001', 'D', 'DAMAGE', 115, 100, 15, 'Y', 'P', '${PREV_FROM}', '10:00:00', 'ANNA',
   '1A2B3C4D', '${PREV_FROM}', 'One tin dented, posted');

INSERT INTO CRDClaimDetl (CO, Branch, Account, SourceBranch, ClaimNo, StockCode, Description1, ClaimCode, Quantity,
                          Price, TotalIncl, TotalExcl, VATAmount, VATCode, VATRate, DTODate, DTOTime, DTOUser,
                          DTOMacID, Units) VALUES
  ('01', '000', 'S20010', '001', 3101, 'PNT-5L-WHT', 'Paint 5l white', 'SHORT', 2, 100, 230, 200, 30, 'S', 15,
   '${TODAY}', '08:40:00', 'ANNA', '1A2B3C4D', 1),
  ('01', '000', 'S20010', '001', 3090, 'PNT-5L-BLU', 'Paint 5l blue', 'DAMAGE', 1, 100, 115, 100, 15, 'S', 15,
   '${PREV_FROM}', '10:00:00', 'ANNA', '1A2B3C4D', 1);

INSERT INTO CRDCONTACTS (CO, Branch, Account, ContactName, Designation, TelePhone, CellPhone, Email, DTODate, DTOTime,
                         DTOUser, DTOMacID) VALUES
  ('01', '000', 'S20010', 'M O''Neill', 'Sales manager', '021 555 0300', '082 555 0301', 'moneill@coastal.example',
   '${TODAY}', '08:45:00', 'ANNA', '1A2B3C4D');

-- The posted claim 3090: its "CRDCLM" transaction against the supplier's
-- invoice, the stock returned ("STKCPV") and its ledger lines (trace 7300).
INSERT INTO CRDTXANS (CO, Branch, Account, SourceBranch, TxNo, TranDate, TxTp, DocNo, AP, Reference, Details, Amount,
                      DrCr, VATAmount, VATCode, Balance, Gltrace, DTODate, DTOTime, DTOUser, DTOMacID, PostingDate) VALUES
  ('01', '000', 'S20010', '001', 5120, '${PREV_FROM}', 'CRDCLM', '3090', ${PREV_AP}, 'Damaged stock',
   'Claim 3090', 115, 'D', 15, 'S', 0, 7300, '${PREV_FROM}', '10:00:00', 'ANNA', '1A2B3C4D', '${PREV_FROM}');
INSERT INTO CrdTxanDetails (CO, Branch, Account, SourceBranch, SourceTxTp, SourceDocNo, SourceTxNo, TranDate, TxNo,
                            TxTp, DocNo, Reference, Amount, VATAmount, DrCr, Gltrace, DTODate, DTOTime, DTOUser,
                            DTOMacID) VALUES
  ('01', '000', 'S20010', '001', 'CRDINV', '6950', 5001, '${PREV_FROM}', 5120, 'CRDCLM', '3090', 'Damaged stock',
   115, 15, 'D', 7300, '${PREV_FROM}', '10:00:00', 'ANNA', '1A2B3C4D');
INSERT INTO STKTxan (CO, Branch, StockCode, TxTp, TranDate, AP, DocNo, Refno, Qty, Price, Amount, DrCr, Details,
                     DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'PNT-5L-BLU', 'STKCPV', '${PREV_FROM}', ${PREV_AP}, '3090', 'S20010', -1, 100, -100, 'C',
   'Claim 3090', '${PREV_FROM}', '10:00:00', 'ANNA', '1A2B3C4D');
INSERT INTO GLGAccTxans (CO, GLAccNo, GLTrace, AP, TranDate, TxTp, Details, Debit, Credit, Amount, DrCr, SourceBranch,
                         Account, DocNo, DTODate, DTOTime, DTOUser, DTOMacID, DocTxTp) VALUES
  ('01', 2100, 7300, ${PREV_AP}, '${PREV_FROM}', 'CRDCLI', 'Claim 3090', 115, 0, 115, 'D', '001', 'S20010', '3090',
   '${PREV_FROM}', '10:00:00', 'ANNA', '1A2B3C4D', 'CRDCLI'),
  ('01', 1400, 7300, ${PREV_AP}, '${PREV_FROM}', 'CRDCLI', 'Claim 3090', 0, 100, 100, 'C', '001', 'S20010', '3090',
   '${PREV_FROM}', '10:00:00', 'ANNA', '1A2B3C4D', 'CRDCLI'),
  ('01', 9500, 7300, ${PREV_AP}, '${PREV_FROM}', 'CRDCLI', 'Claim 3090', 0, 15, 15, 'C', '001', 'S20010', '3090',
   '${PREV_FROM}', '10:00:00', 'ANNA', '1A2B3C4D', 'CRDCLI');

INSERT INTO SvrTrig (Status, CO, Branch, TxTp, DocNo, Account, Text1, Description1, CreateDate, CreateTime, CreateUser,
                     CreateMacID) VALUES
  ('0', '01', '001', 'CRDCLM', '3101', 'S20010', '', 'Claim for short delivery', '${TODAY}', '08:41:00', 'ANNA',
   '1A2B3C4D'),
  ('0', '01', '001', 'CRDACU', '', 'S20010', 'M O''Neill', 'Contact changed', '${TODAY}', '08:46:00', 'ANNA',
   '1A2B3C4D'),
  ('0', '01', '001', 'CRDCLI', '3090', 'S20010', '7300', 'Posted claim', '${TODAY}', '08:47:00', 'ANNA',
   '1A2B3C4D');
