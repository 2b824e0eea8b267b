-- What the debtor journal and refund need at HQ: the journal's income account,
-- the cash-on-hand account and the links of the journal and refund types.
INSERT INTO GLGAccMaster (CO, GLAccNo, Description) VALUES
  ('01', 6100000, 'Settlement Discount Allowed'),
  ('01', 8400000, 'Cash on Hand');
INSERT INTO GLGTxTpLinks (CO, TxTp, GLAccNo, DrCr, AmountType) VALUES
  ('01', 'DEBJCR', 1100000, 'C', 'I'), ('01', 'DEBJCR', 9500000, 'D', 'T'),
  ('01', 'DEBRFN', 1100000, 'D', 'I'), ('01', 'DEBRFN', 8400000, 'C', 'I');
