-- The voucher's and the return's lines carry the standard VAT code, so the
-- supplier's rebate on them carries VAT too.
UPDATE STKGRVDetl SET RecvTaxCode = 'S' WHERE CO = '01' AND Branch = '001' AND Account = 'SUP100'
  AND GRVNo IN (7001, 7002);
