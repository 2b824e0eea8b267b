-- What settles part of Bond Adhesives' invoices at once when its vouchers
-- post: an agreement with a 2 % settlement rebate taken at invoice time, and
-- a claim for one bottle short on GRV 7001, already at HQ. Each posts its own
-- creditor transaction against the invoice (the return 7002 gets the rebate
-- as well), with ledger lines: the creditors control account against the
-- rebate or claim account and the VAT.
INSERT INTO CRDRebateCode (CO, RebateCode, Description, ShortName, GLAcNo) VALUES
  ('01', 'SETTLE', 'Settlement rebate', 'Settle', '7400000');
INSERT INTO CRDRebateMst (CO, Account, RebateNo, Description, FromDate, ToDate, Status) VALUES
  ('01', 'SUP100', 1, 'Bond Adhesives trading terms', '${CUR_FROM}', '${NEXT_FROM}', 'A');
INSERT INTO CRDRebateDet (CO, Account, RebateNo, SeqNo, RebateCode, Description, RebateType, RebatePerc, Settlement,
                          ClaimMethod, ClaimFreq) VALUES
  ('01', 'SUP100', 1, 1, 'SETTLE', 'Settlement rebate', 'R', 2, 'Y', 'I', 'I');
INSERT INTO SysTax (TaxCode, TaxRate) VALUES ('S', 15);
INSERT INTO CRDClaimRsn (CO, ClaimCode, Description, OtherIncome, GLAcNo) VALUES
  ('01', 'SHORT', 'Short delivery', 'N', '7300000'),
  ('01', 'DAMAGE', 'Damaged stock', 'N', '7300000');
INSERT INTO CRDClaimHdr (CO, Branch, Account, SourceBranch, ClaimNo, ClaimDate, Name, Reference, GRVNo, SuppDocNo,
                         ClaimType, ClaimCode, TotalIncl, TotalExcl, VATAmount, VATIndicator, Status, DTODate, DTOTime,
                         DTOUser, DTOMacID) VALUES
  ('01', '000', 'SUP100', '001', 3120, '${TODAY}', 'Bond Adhesives', 'One bottle short', 7001, 'INV-55120', 'S',
   'SHORT', 23, 20, 3, 'Y', 'O', '${TODAY}', '10:06:00', 'CARL', '1A2B3C4D');
INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES
  ('01', 7300000, 'Supplier Claims'),
  ('01', 7400000, 'Rebates Received');
INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES
  ('01', 'CRDCLM', 2000000, 'D', 'I'), ('01', 'CRDCLM', 9600000, 'C', 'T'),
  ('01', 'CRDREB', 2000000, 'D', 'I'), ('01', 'CRDREB', 9600000, 'C', 'T'),
  ('01', 'CRDCLR', 2000000, 'C', 'I'), ('01', 'CRDCLR', 9600000, 'D', 'T'),
  ('01', 'CRDRRV', 2000000, 'C', 'I'), ('01', 'CRDRRV', 9600000, 'D', 'T');
