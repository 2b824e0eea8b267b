#!/usr/bin/env bash
# The demo's seed keeps its figures checkable by hand (demo/check_figures.sh on
# freshly seeded databases), and the check finds each kind of figure that does
# not hold.
# Usage: demo_figures.sh <quenlor-demo-setup> <seed-folder> <qtext-extension> <check_figures.sh>
set -euo pipefail
SETUP=$1 SEEDS=$2 EXT=$3 CHECK=$4
RUN=$(mktemp -d /tmp/quenlor-figures-XXXXXX)
trap 'rm -rf "$RUN"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$SETUP" "$RUN/seeded" "$SEEDS" >/dev/null
out=$("$CHECK" "$RUN/seeded" "$EXT") || fail "the demo seed's figures do not hold:"$'\n'"$out"

# One broken figure a case, on a copy of the seeded databases: <database> <sql> <expected report>.
broken() {
  local case=$RUN/case rc=0
  rm -rf "$case"
  cp -r "$RUN/seeded" "$case"
  sqlite3 -bail "$case/$1" ".load $EXT" "$2" || fail "cannot break: $2"
  out=$("$CHECK" "$case" "$EXT") || rc=$?
  [ "$rc" = 1 ] || fail "'$2' not found (exit $rc)"
  grep -qF "$3" <<<"$out" || fail "'$2' reported as: $out"
}
broken branch001.db "UPDATE STKBalance SET Onhand = 36 WHERE StockCode = 'nail-50'" \
  "branch001.db: balance 001 NAIL-50 WH 01: on hand 36.0, last transaction (POSART 50003) 37.0"
broken branch001.db "DELETE FROM STKTxan WHERE DocNo = '50001' AND StockCode = 'SCRW-30'" \
  "kit 001 POSCSH 50001 KIT-FIX: no stock transaction of its component SCRW-30"
broken branch001.db "UPDATE DOCDetails SET Quantity = 3 WHERE DocNo = '50002'" \
  "document 001 POSASL 50002 line 1: total 230.0 is not 3.0 x 115.0"
broken branch002.db "UPDATE DOCDetails SET LineTotalIncl = 0 WHERE DocNo = '60001' AND LineNo = 2" \
  "document 002 POSCSH 60001: line totals 82.8, header 197.8"
broken branch001.db "UPDATE STKDailyStats SET SaleQty = 3, SaleExcl = 75, ReturnQty = 0, ReturnExcl = 0 WHERE StockCode = 'NAIL-50'" \
  "daily statistics 001 NAIL-50"
broken hq.db "DELETE FROM DEBTxan WHERE DocNo = '50004'" \
  "hq.db: document 001 POSASL 50004 on D10042: no debtor transaction"
echo ok
