#!/usr/bin/env bash
# The program end to end, headless: the demo's databases, one cycle over the
# branch, SIGINT as Close; and the exit statuses of start-ups that end it.
# Usage: program_run.sh <quenlor-hq> <quenlor-demo-setup> <seed-folder>
set -euo pipefail
SERVER=$1 SETUP=$2 SEEDS=$3
RUN=$(mktemp -d /tmp/quenlor-program-XXXXXX)
trap 'rm -rf "$RUN"' EXIT
export QT_QPA_PLATFORM=offscreen QUENLOR_CONFIG_DIR="$RUN"
fail() { echo "FAIL: $*"; echo "--- log"; cat "$RUN/out.txt" 2>/dev/null || true; exit 1; }

"$SETUP" "$RUN" "$SEEDS" >/dev/null
[ "$(stat -c %a "$RUN/MSHelp16.cnf")" = 600 ] || fail "configuration file not private"

cd "$RUN"
"$SERVER" 01 001 AUTO >"$RUN/out.txt" 2>"$RUN/err.txt" &
pid=$!
for _ in $(seq 1 600); do
  grep -q "Disconnecting from" "$RUN/out.txt" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
grep -q "Disconnecting from" "$RUN/out.txt" || fail "no cycle ran"
kill -INT "$pid"
rc=0
wait "$pid" || rc=$?
[ "$rc" = 0 ] || fail "exit status $rc after SIGINT"

pending=$(sqlite3 "$RUN/branch001.db" "SELECT COUNT(*) FROM SvrTrig WHERE Status = '0' COLLATE NOCASE")
[ "$pending" = 0 ] || fail "$pending triggers still pending"
blank=$(sqlite3 "$RUN/branch001.db" "SELECT Status || ' ' || ReturnMSG FROM SvrTrig WHERE TxTp = '' COLLATE NOCASE")
[ "$blank" = "5 Transaction Type is Blank" ] || fail "blank type ended '$blank'"
grep -q "demo-.*-pw" "$RUN/out.txt" "$RUN/err.txt" && fail "a password was shown"

# Start-ups that end the program.
rc=0; "$SERVER" >/dev/null 2>&1 || rc=$?
[ "$rc" = 1 ] || fail "no arguments: exit status $rc"
rc=0; "$SERVER" 01 001 >/dev/null 2>&1 || rc=$?
[ "$rc" = 2 ] || fail "headless without AUTO: exit status $rc"
echo "ok"
