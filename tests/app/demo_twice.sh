#!/usr/bin/env bash
# The whole demo processed twice, every write-back lost in between: one cycle
# of each branch process, every branch trigger put back to Status "0", one
# cycle again. Nothing the first pass posted may change, so HQ's debtor and
# creditor aged balances must come out of the second pass as the first left
# them (what they hold, not when they were written).
# Usage: demo_twice.sh <quenlor-hq> <quenlor-demo-setup> <seed-folder> <qtext-extension>
set -euo pipefail
SERVER=$1 SETUP=$2 SEEDS=$3 EXT=$4
RUN=$(mktemp -d /tmp/quenlor-twice-XXXXXX)
declare -A pid=()
trap 'for p in "${pid[@]}"; do kill -KILL "$p" 2>/dev/null || true; done; rm -rf "$RUN"' EXIT
export QT_QPA_PLATFORM=offscreen QUENLOR_CONFIG_DIR="$RUN" RUNTIME_DIRECTORY="$RUN"
fail() { echo "FAIL: $*"; exit 1; }

# One cycle of each branch process, both on the one HQ database.
pass() {
  local b
  for b in 001 002; do
    "$SERVER" 01 "$b" AUTO >"$RUN/out$b-$1.txt" 2>"$RUN/err$b-$1.txt" &
    pid[$b]=$!
  done
  for b in 001 002; do
    for _ in $(seq 1 900); do
      grep -q "Disconnecting from" "$RUN/out$b-$1.txt" && break
      kill -0 "${pid[$b]}" 2>/dev/null || break
      sleep 0.1
    done
    grep -q "Disconnecting from" "$RUN/out$b-$1.txt" || fail "pass $1: no cycle ran for branch $b"
  done
  for b in 001 002; do
    kill -INT "${pid[$b]}"
    wait "${pid[$b]}" || fail "pass $1: branch $b ended with status $?"
  done
  pid=()
}

amounts="Account || '|' || AP || '|' || DCurr || '|' || D030 || '|' || D060 || '|' || D090 || '|' || D120 || '|' ||
  D150 || '|' || D180 || '|' || DOver || '|' || PDC || '|' || BCurr || '|' || B030 || '|' || B060 || '|' || B090 ||
  '|' || B120 || '|' || B150 || '|' || B180 || '|' || BOver"
balances() {
  sqlite3 -bail "$RUN/hq.db" ".load $EXT" \
    "SELECT 'DEB|' || CO || '|' || Branch || '|' || $amounts FROM DEBBalance" \
    "SELECT 'CRD|' || CO || '|' || Branch || '|' || $amounts || '|' || DeliveryBalance FROM CRDBalances" | sort
}

"$SETUP" "$RUN" "$SEEDS" >/dev/null
cd "$RUN"
pass 1
first=$(balances)
[ -n "$first" ] || fail "the first pass left no balances"
grep -q "^DEB|" <<<"$first" || fail "the first pass left no debtor balances"
grep -q "^CRD|" <<<"$first" || fail "the first pass left no creditor balances"
for b in 001 002; do sqlite3 -bail "$RUN/branch$b.db" ".load $EXT" "UPDATE SvrTrig SET Status = '0'"; done
pass 2
second=$(balances)
[ "$first" = "$second" ] ||
  fail "HQ balances changed on the second pass:"$'\n'"$(diff <(echo "$first") <(echo "$second") || true)"
echo "ok: $(wc -l <<<"$first") balance rows unchanged"
