#!/usr/bin/env bash
# The program end to end, headless: the demo's databases, one cycle of each of
# the two branch processes, SIGINT as Close; a second process for a served pair
# refused; and the exit statuses of start-ups that end it.
# Usage: program_run.sh <quenlor-hq> <quenlor-demo-setup> <seed-folder>
set -euo pipefail
SERVER=$1 SETUP=$2 SEEDS=$3
RUN=$(mktemp -d /tmp/quenlor-program-XXXXXX)
declare -A pid=()
# A check that fails leaves no server running.
trap 'for p in "${pid[@]}"; do kill -KILL "$p" 2>/dev/null || true; done; rm -rf "$RUN"' EXIT
# The pairs' lock files go to this run's own folder, as a service manager's would.
export QT_QPA_PLATFORM=offscreen QUENLOR_CONFIG_DIR="$RUN" RUNTIME_DIRECTORY="$RUN"
fail() { echo "FAIL: $*"; for f in "$RUN"/out*.txt; do echo "--- $f"; cat "$f"; done 2>/dev/null; exit 1; }

"$SETUP" "$RUN" "$SEEDS" >/dev/null
[ "$(stat -c %a "$RUN/MSHelp16.cnf")" = 600 ] || fail "configuration file not private"

cd "$RUN"
# One process a branch, both on the same HQ database, as a head office runs them.
for b in 001 002; do
  "$SERVER" 01 "$b" AUTO >"$RUN/out$b.txt" 2>"$RUN/err$b.txt" &
  pid[$b]=$!
done
for b in 001 002; do
  for _ in $(seq 1 600); do
    grep -q "Disconnecting from" "$RUN/out$b.txt" && break
    kill -0 "${pid[$b]}" 2>/dev/null || break
    sleep 0.1
  done
done
for b in 001 002; do
  grep -q "Disconnecting from" "$RUN/out$b.txt" || fail "no cycle ran for branch $b"
done
# A second server for a served pair ends at once, naming the pair and the lock;
# the first goes on.
rc=0; "$SERVER" 01 001 AUTO >"$RUN/out-second.txt" 2>"$RUN/err-second.txt" || rc=$?
[ "$rc" = 1 ] || fail "second server for 01/001: exit status $rc"
grep -q "ALREADY RUNNING for Company: 01/001" "$RUN/err-second.txt" || fail "second server: no message"
grep -q "Lock File : $RUN/quenlor-hq-01-001.lock" "$RUN/err-second.txt" || fail "second server: lock not named"
grep -q "Held by Process : ${pid[001]}" "$RUN/err-second.txt" || fail "second server: holder not named"
grep -v "QHO000-020" "$RUN/out-second.txt" | grep -q . && fail "second server went on after the refusal"
for b in 001 002; do kill -0 "${pid[$b]}" 2>/dev/null || fail "server $b ended beside the second one"; done
for b in 001 002; do kill -INT "${pid[$b]}"; done
for b in 001 002; do
  rc=0
  wait "${pid[$b]}" || rc=$?
  [ "$rc" = 0 ] || fail "branch $b: exit status $rc after SIGINT"
  pending=$(sqlite3 "$RUN/branch$b.db" "SELECT COUNT(*) FROM SvrTrig WHERE Status = '0' COLLATE NOCASE")
  [ "$pending" = 0 ] || fail "branch $b: $pending triggers still pending"
done
blank=$(sqlite3 "$RUN/branch001.db" "SELECT Status || ' ' || ReturnMSG FROM SvrTrig WHERE TxTp = '' COLLATE NOCASE")
[ "$blank" = "5 Transaction Type is Blank" ] || fail "blank type ended '$blank'"
ended=$(sqlite3 "$RUN/branch002.db" "SELECT TxTp || ' ' || Status || ' ' || ReturnMSG FROM SvrTrig ORDER BY RecID")
[ "$ended" = $'POSCSH 9 Transactions Successfull\nPOSASL 9 Transactions Successfull' ] ||
  fail "branch 002 triggers ended '$ended'"
docs=$(sqlite3 "$RUN/hq.db" "SELECT COUNT(*) FROM DOCHeader WHERE SourceBranch = '002' COLLATE NOCASE")
[ "$docs" = 2 ] || fail "HQ holds $docs documents of branch 002"
grep -q "demo-.*-pw" "$RUN"/out*.txt "$RUN"/err*.txt && fail "a password was shown"

# Start-ups that end the program.
rc=0; "$SERVER" >/dev/null 2>&1 || rc=$?
[ "$rc" = 1 ] || fail "no arguments: exit status $rc"
rc=0; "$SERVER" 01 001 >/dev/null 2>&1 || rc=$?
[ "$rc" = 2 ] || fail "headless without AUTO: exit status $rc"
echo "ok"
