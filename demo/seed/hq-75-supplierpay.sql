-- Coastal Paints' invoice for GRV 7001 at branch 001 (creditor data under the
-- sharing branch 000), as the GRV auto-posting leaves it, and the accounts a
-- supplier payment posts to: the creditors control account against the
-- branch's cash on hand.
INSERT INTO CRDTXANS (CO, Branch, Account, SubAccount, SourceBranch, TxNo, TranDate, TxTp, DocNo, GRVNo, GrvDate, AP,
                      Reference, Details, Amount, DrCr, VATAmount, VATCode, Balance, PaidAmount, PaymentDue,
                      DTODate, DTOTime, DTOUser, DTOMacID, PostingDate) VALUES
  ('01', '000', 'S20010', 'S20010', '001', 5001, '${CUR_FROM}', 'CRDINV', 'INV-88213', 7001, '${CUR_FROM}', ${CUR_AP},
   'INV-88213', 'GRV 7001', 230, 'C', 30, 'S', 230, 0, '${NEXT_FROM}', '${CUR_FROM}', '09:00:00', 'HQSVR',
   '1A2B3C4D', '${CUR_FROM}');
INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES ('01', 2100000, 'Creditors Control');
INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES ('01', 'CRDPMC', 2100000, 'D', 'I');
