#!/usr/bin/env bash
# Builds the server, creates demo databases in demo/run/ and runs the head
# office as it is deployed: one server process a branch, both on the same HQ
# database, here company 01 branches 001 and 002 with AUTO. Each opens its
# window when a display is available, else runs headless with its log on
# standard output, each line marked with its branch. Ctrl-C stops both after
# their running cycle; DEMO_SECONDS=n stops both by themselves after n seconds.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/setup.sh
ensure_packages

BUILD_DIR=${BUILD_DIR:-build}
# Absolute from here on: the servers run from their own folders.
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$PWD/$BUILD_DIR" ;; esac
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target quenlor-hq quenlor-demo-setup quenlor-demo-shop qtext

RUN="$PWD/demo/run"
rm -rf "$RUN"
mkdir -p "$RUN"

# The demo shop: canned answers from demo/shop/wc on 127.0.0.1, on a free port
# it writes down; the set-up points branch 001's StoreURL at it. It is stopped
# when this script ends.
"$BUILD_DIR/quenlor-demo-shop" demo/shop/wc "$RUN/shop.port" > "$RUN/shop.log" 2>&1 &
shop_pid=$!
trap 'kill -TERM "$shop_pid" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  [ -s "$RUN/shop.port" ] && break
  kill -0 "$shop_pid" 2>/dev/null || { cat "$RUN/shop.log"; echo "The demo shop did not start."; exit 1; }
  sleep 0.1
done
[ -s "$RUN/shop.port" ] || { echo "The demo shop did not start."; exit 1; }
export QUENLOR_DEMO_SHOP_URL="http://127.0.0.1:$(cat "$RUN/shop.port")/"
echo "Demo shop at $QUENLOR_DEMO_SHOP_URL"

echo "Creating the demo databases in $RUN"
"$BUILD_DIR/quenlor-demo-setup" "$RUN" demo/seed

export QUENLOR_CONFIG_DIR="$RUN"
# The lock files that keep one server per company and branch: in the demo's own
# folder, so a demo in another checkout runs beside this one.
export RUNTIME_DIRECTORY="$RUN"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  echo "No display: running headless, the logs follow (Ctrl-C stops both servers)."
fi

SERVER="$BUILD_DIR/quenlor-hq"
BRANCHES=(001 002)

# Each server runs in a process group of its own, so a Ctrl-C at the terminal
# reaches this script only and each server gets exactly one SIGINT from here:
# a second one would end it at once instead of after the running cycle.
set -m
pids=()
stop_servers() {
  trap '' INT TERM
  echo
  echo "Stopping the servers after their running cycle..."
  for pid in "${pids[@]}"; do kill -INT "$pid" 2>/dev/null || true; done
}
trap stop_servers INT TERM

for branch in "${BRANCHES[@]}"; do
  # A working folder each: the branch SQL error files go there.
  mkdir -p "$RUN/work-$branch"
  if [ -n "${DEMO_SECONDS:-}" ]; then
    # SIGINT acts as Close: the running cycle ends first. --foreground: the
    # server is the only process to signal, and it gets the signal once.
    cmd=(timeout --foreground --preserve-status -s INT -k 60 "$DEMO_SECONDS" "$SERVER" 01 "$branch" AUTO)
  else
    cmd=("$SERVER" 01 "$branch" AUTO)
  fi
  (
    cd "$RUN/work-$branch"
    exec "${cmd[@]}" > >(exec sed -u "s/^/[$branch] /") 2>&1
  ) &
  pids+=($!)
done

# A trapped signal ends wait early: wait again while the process is there;
# bash keeps the exit status of an ended process for the last wait.
statuses=()
for i in "${!pids[@]}"; do
  while kill -0 "${pids[$i]}" 2>/dev/null; do wait "${pids[$i]}" || true; done
  rc=0
  wait "${pids[$i]}" || rc=$?
  statuses[i]=$rc
done
trap - INT TERM
set +m
sleep 0.5  # the log filters print the servers' last lines

# The sqlite3 tool reads the databases' text columns with the server's
# collation loaded from the extension the build made.
ROOT=$PWD
QTEXT="$BUILD_DIR/libqtext"
cd "$RUN"
failed=0
for i in "${!BRANCHES[@]}"; do
  branch=${BRANCHES[$i]}
  echo
  echo "Triggers of branch $branch (sqlite3 $RUN/branch$branch.db):"
  sqlite3 -header -column "branch$branch.db" ".load $QTEXT" \
    "SELECT RecID, TxTp, Status, ProcessDate, ProcessTime, ReturnMSG FROM SvrTrig ORDER BY RecID"
  echo "Server 01 $branch exit status: ${statuses[$i]}"
  [ "${statuses[$i]}" = 0 ] || failed=1
done
echo
echo "Documents at HQ: sqlite3 $RUN/hq.db '.load $QTEXT' 'SELECT COUNT(*) FROM DOCHeader'"
sqlite3 hq.db ".load $QTEXT" "SELECT COUNT(*) FROM DOCHeader"
if figures=$("$ROOT/demo/check_figures.sh" "$RUN" "$QTEXT"); then
  echo "The demo's figures add up (demo/check_figures.sh)."
else
  echo "Figures that do not add up (demo/check_figures.sh):"
  echo "$figures"
fi
exit "$failed"
