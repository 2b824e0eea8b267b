-- Branch 001's cash office closes today: its control and consolidation
-- totals, a refund paid out to debtor Harbour Hardware, the bank deposit, the
-- pick-ups from the tills, the tills' cash-up history, a foreign-currency
-- exchange, and the day's two sales journals (the cash office's tenders and the
-- cash sales), which HQ posts to the ledger.
INSERT INTO POSCOFControlHist (CO, Branch, TranDate, OpenFloat, CloseFloat, Cash, Cheques, Creditcards, Payouts,
                               Deposits, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', '${TODAY}', 500, 500, 1380, 1250, 240, 150, 2480, '${TODAY}', '18:05:00', 'CARL', '1A2B3C4D');
INSERT INTO POSCOFConsolidateHist (CO, Branch, TranDate, OpenFloat, Cash, Cheques, CreditCards, Payouts, Deposits,
                                   CloseFloat, RoundingUp, RoundingDown, FloatVariance, DTODate, DTOTime, DTOUser,
                                   DTOMacID) VALUES
  ('01', '001', '${TODAY}', 500, 1380, 1250, 240, 150, 2480, 500, 0.1, 0.3, -5, '${TODAY}', '18:05:00', 'CARL',
   '1A2B3C4D');
INSERT INTO POSCOFPayOuts (CO, Branch, COFTillNo, DocNo, TxTp, PayoutCode, PayDate, PayTime, Payee, Details,
                           Reference, Supervisor, Amount, VATAmount, GLAcNo, SAPGLAcNo, DTODate, DTOTime, DTOUser,
                           DTOMacID) VALUES
  ('01', '001', 'C01', 'CP7001', 'POSCOP', 'DEBREF', '${TODAY}', '15:20:00', 'Harbour Hardware',
   'Refund of overpayment', 'Credit note 50005', 'CARL', 150, 0, 'DEBRFD', 'D10042', '${TODAY}', '15:20:00',
   'CARL', '1A2B3C4D');
INSERT INTO POSCOFDeposits (CO, Branch, COFTillNo, DepositDate, DepositTime, DepositSlipNo, Reference, Cash, Cheques,
                            DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'C01', '${TODAY}', '17:30:00', 'DS-0412', 'First National Bank', 1230, 1250, '${TODAY}', '17:30:00',
   'CARL', '1A2B3C4D');
INSERT INTO POSCOFPickUps (CO, Branch, COFTillNo, PickUpDate, PickUpTime, Cash, Cheques, Details, CashUpNo, DTODate,
                           DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'C01', '${TODAY}', '17:00:00', 1380, 1250, 'End of day pick-up', 12, '${TODAY}', '17:00:00', 'CARL',
   '1A2B3C4D');
INSERT INTO POSCOFTillHist (CO, Branch, COFTillNo, TranDate, Name, Status, OpenFloat, CloseFloat, Cash, Cheques,
                            CreditCards, DTODate, DTOTime, DTOUser, DTOMacID, CashUpNo) VALUES
  ('01', '001', 'C01', '${TODAY}', 'Cash office', 'C', 500, 500, 1380, 1250, 240, '${TODAY}', '18:05:00', 'CARL',
   '1A2B3C4D', 12);
INSERT INTO POSTillHistory (CO, Branch, TillNo, CashUpDate, CashUpNo, Name, CashierID, OpenFloat, CloseFloat, Cash,
                            Cheques, CreditCards, CashCount, ChequesCount, Pickups, OverUnder, LastCashUpDate,
                            LastCashUpTime, DTODate, DTOTime, DTOUser, DTOMacID, COFTillNo, DefaultFloat, VoidCount,
                            RoundingUp, RoundingDown) VALUES
  ('01', '001', 'T02', '${TODAY}', 12, 'Till 2', 'ANNA', 250, 250, 1380, 1250, 240, 38, 1, 1380, -5, '${TODAY}',
   '16:55:00', '${TODAY}', '16:55:00', 'ANNA', '1A2B3C4D', 'C01', 250, 1, 0.1, 0.3);
INSERT INTO POSTillPickUps (CO, Branch, TillNo, CashUpNo, PickUpDate, PickUpTime, Cash, Cheques, PickUpNotes,
                            PickUpCoins, CashOfficeTill, COFTillNo, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', 'T02', 12, '${TODAY}', '12:30:00', 600, 1250, 600, 0, 'Y', 'C01', '${TODAY}', '12:30:00', 'ANNA',
   '1A2B3C4D'),
  ('01', '001', 'T02', 12, '${TODAY}', '16:50:00', 780, 0, 700, 80, 'Y', 'C01', '${TODAY}', '16:50:00', 'ANNA',
   '1A2B3C4D');
INSERT INTO POSCOFTillCCYTxans (CO, Branch, COFTillNo, TxTp, TxNo, DocNo, TranDate, TranTime, CCYCode, CCYRateDate,
                                CCYRate, CCYAmount) VALUES
  ('01', '001', 'C01', 'POSCCY', 88, 'FX88', '${TODAY}', '14:10:00', 'USD', '${TODAY}', 18.4, 50);
INSERT INTO POSTillCCYTxans (CO, Branch, TillNo, TxTp, TxNo, DocNo, TranDate, TranTime, CCYCode, CCYRateDate, CCYRate,
                             CCYAmount) VALUES
  ('01', '001', 'T02', 'POSCCY', 301, '50007', '${TODAY}', '11:45:00', 'USD', '${TODAY}', 18.4, 20);
INSERT INTO GLGSalesPosting (CO, Branch, SourceBranch, TranDate, TxTp, Details, Reference, Cash, Cheques, CreditCards,
                             RoundingUp, RoundingDown, FloatVariance, Posted, DTODate, DTOTime, DTOUser,
                             DTOMacID) VALUES
  ('01', '001', '001', '${TODAY}', 'POSCOG', 'Cash office ${TODAY}', 'COF', 1380, 1250, 240, 0.1, 0.3, -5, 'N',
   '${TODAY}', '18:06:00', 'CARL', '1A2B3C4D');
INSERT INTO GLGSalesPosting (CO, Branch, SourceBranch, TranDate, TxTp, Details, Reference, TotalIncl, TotalExcl,
                             TotalVAT, TotalCost, Posted, DTODate, DTOTime, DTOUser, DTOMacID) VALUES
  ('01', '001', '001', '${TODAY}', 'POSCSH', 'Cash sales ${TODAY}', 'POS', 379.5, 330, 49.5, 274, 'N', '${TODAY}',
   '18:06:00', 'CARL', '1A2B3C4D');

INSERT INTO SvrTrig (Status, CO, Branch, TxTp, StockCode, Description1, CreateDate, CreateTime, CreateUser,
                     CreateMacID) VALUES
  ('0', '01', '001', 'POSCOF', '${TODAY}', 'Cash office day closed', '${TODAY}', '18:07:00', 'CARL', '1A2B3C4D');

-- After the day reached HQ: post its refund to Harbour Hardware to the debtor.
INSERT INTO SvrTrig (Status, CO, Branch, TxTp, StockCode, LinkCode, Description1, CreateDate, CreateTime, CreateUser,
                     CreateMacID) VALUES
  ('0', '01', '001', 'POSCDR', 'DEBRFD', 'DEBREF', '${TODAY}', '${TODAY}', '18:08:00', 'CARL', '1A2B3C4D');
