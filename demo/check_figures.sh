#!/usr/bin/env bash
# Checks that the demo's figures can be followed by hand, on the databases of a
# demo run (the branch databases as seeded, HQ after the servers' cycles):
#   - every stock balance holds the on-hand of its item's last stock
#     transaction in that warehouse;
#   - every kit line sold has a stock transaction for each of its components;
#   - a document's line totals add up to its header's totals, each line's to
#     its quantity at its price, the header's total to its net and VAT; a
#     laybye's lines to its opening balance;
#   - the daily statistics count sales as sales and returns as returns;
#   - every account sale or return at HQ has its debtor transaction.
# Usage: check_figures.sh <run-folder> <qtext-extension>
# Prints each figure that does not hold and exits 1; prints nothing and exits
# 0 when all hold. Reads through the sqlite3 tool with the collation extension.
set -euo pipefail
RUN=$1 EXT=$2

query() {  # <database> <sql>
  sqlite3 -bail -separator ' | ' "$RUN/$1" ".load $EXT" "$2"
}

# The rules every database holding documents and stock keeps.
STOCK_RULES="
SELECT 'balance ' || b.Branch || ' ' || b.StockCode || ' WH ' || b.WH || ': on hand ' || b.Onhand ||
       ', last transaction (' || t.TxTp || ' ' || t.DocNo || ') ' || t.Onhand
  FROM STKBalance b
  JOIN STKTxan t ON t.RecID = (SELECT MAX(x.RecID) FROM STKTxan x
                               WHERE x.CO = b.CO AND x.Branch = b.Branch AND x.StockCode = b.StockCode AND x.WH = b.WH)
 WHERE ABS(b.Onhand - t.Onhand) > 0.005;

SELECT DISTINCT 'kit ' || d.Branch || ' ' || d.TxTp || ' ' || d.DocNo || ' ' || d.StockCode ||
       ': no stock transaction of its component ' || k.KitStockCode
  FROM DOCDetails d
  JOIN STKKITMaster k ON k.CO = d.CO AND k.StockCode = d.StockCode
 WHERE d.StockType = 'K'
   AND NOT EXISTS (SELECT 1 FROM STKTxan t WHERE t.CO = d.CO AND t.Branch = d.Branch AND t.TxTp = d.TxTp
                   AND t.DocNo = d.DocNo AND t.StockCode = k.KitStockCode);

SELECT 'document ' || h.Branch || ' ' || h.TxTp || ' ' || h.DocNo || ': line totals ' ||
       ROUND(SUM(d.LineTotalIncl), 2) || ', header ' || h.TotalIncl
  FROM DOCHeader h
  JOIN DOCDetails d ON d.CO = h.CO AND d.Branch = h.Branch AND d.TxTp = h.TxTp AND d.DocNo = h.DocNo
 GROUP BY h.RecID
HAVING ABS(SUM(d.LineTotalIncl) - h.TotalIncl) > 0.005;

SELECT 'document ' || h.Branch || ' ' || h.TxTp || ' ' || h.DocNo || ': net line totals ' ||
       ROUND(SUM(d.LineTotalExcl), 2) || ' and VAT ' || ROUND(SUM(d.LineVAT), 2) || ', header ' || h.TotalExcl ||
       ' and ' || h.TotalVAT
  FROM DOCHeader h
  JOIN DOCDetails d ON d.CO = h.CO AND d.Branch = h.Branch AND d.TxTp = h.TxTp AND d.DocNo = h.DocNo
 WHERE d.StockCode <> ''
 GROUP BY h.RecID
HAVING ABS(SUM(d.LineTotalExcl) - h.TotalExcl) > 0.005 OR ABS(SUM(d.LineVAT) - h.TotalVAT) > 0.005;

SELECT 'document ' || h.Branch || ' ' || h.TxTp || ' ' || h.DocNo || ': total ' || h.TotalIncl ||
       ' is not net ' || h.TotalExcl || ' plus VAT ' || h.TotalVAT
  FROM DOCHeader h
 WHERE h.TotalVAT <> 0 AND ABS(h.TotalIncl - h.TotalExcl - h.TotalVAT) > 0.005;

SELECT 'document ' || d.Branch || ' ' || d.TxTp || ' ' || d.DocNo || ' line ' || d.LineNo || ': total ' ||
       d.LineTotalIncl || ' is not ' || d.Quantity || ' x ' || d.PriceIncl
  FROM DOCDetails d
 WHERE d.StockCode <> '' AND ABS(d.LineTotalIncl - d.Quantity * d.PriceIncl) > 0.005;

SELECT 'laybye ' || h.Branch || ' ' || h.LBNo || ': lines ' || SUM(d.LineTotalIncl) || ', opening balance ' ||
       h.OpenBalance
  FROM POSLBHead h
  JOIN POSLBDetail d ON d.CO = h.CO AND d.Branch = h.Branch AND d.DocNo = h.LBNo
 GROUP BY h.RecID
HAVING ABS(SUM(d.LineTotalIncl) - h.OpenBalance) > 0.005;

SELECT 'daily statistics ' || s.BRANCH || ' ' || s.STOCKCODE || ' day ' || s.DAYNO || ': sold ' || s.SALEQTY ||
       ' for ' || s.SALEEXCL || ', returned ' || s.RETURNQTY || ' for ' || s.RETURNEXCL ||
       '; the till documents sold ' || t.soldQty || ' for ' || t.soldExcl || ', returned ' || t.retQty ||
       ' for ' || t.retExcl
  FROM STKDailyStats s
  JOIN (SELECT CO, Branch, StockCode, CAST(REPLACE(SUBSTR(TranDate, 1, 7), '/', '') AS INTEGER) AS period,
               CAST(SUBSTR(TranDate, 9, 2) AS INTEGER) AS day,
               SUM(CASE WHEN TxTp IN ('POSCSH', 'POSASL') THEN Qty ELSE 0 END) AS soldQty,
               SUM(CASE WHEN TxTp IN ('POSCSH', 'POSASL') THEN Amount ELSE 0 END) AS soldExcl,
               SUM(CASE WHEN TxTp = 'POSART' THEN Qty ELSE 0 END) AS retQty,
               SUM(CASE WHEN TxTp = 'POSART' THEN Amount ELSE 0 END) AS retExcl
          FROM STKTxan WHERE TxTp IN ('POSCSH', 'POSASL', 'POSART')
         GROUP BY CO, Branch, StockCode, period, day) t
    ON t.CO = s.CO AND t.Branch = s.BRANCH AND t.StockCode = s.STOCKCODE AND t.period = s.PERIOD AND t.day = s.DAYNO
 WHERE ABS(s.SALEQTY - t.soldQty) > 0.005 OR ABS(s.SALEEXCL - t.soldExcl) > 0.005
    OR ABS(s.RETURNQTY - t.retQty) > 0.005 OR ABS(s.RETURNEXCL - t.retExcl) > 0.005;
"

# HQ only: the debtor side of the account documents it holds.
DEBTOR_RULES="
SELECT 'document ' || h.Branch || ' ' || h.TxTp || ' ' || h.DocNo || ' on ' || h.Account ||
       ': no debtor transaction'
  FROM DOCHeader h
 WHERE h.TxTp IN ('POSASL', 'POSART')
   AND NOT EXISTS (SELECT 1 FROM DEBTxan x WHERE x.CO = h.CO AND x.Account = h.Account AND x.TxTp = h.TxTp
                   AND x.DocNo = h.DocNo);
"

failed=0
for db in branch001.db branch002.db hq.db; do
  rules=$STOCK_RULES
  [ "$db" = hq.db ] && rules+=$DEBTOR_RULES
  found=$(query "$db" "$rules")
  if [ -n "$found" ]; then
    sed "s/^/$db: /" <<<"$found"
    failed=1
  fi
done
exit "$failed"
