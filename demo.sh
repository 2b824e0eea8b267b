#!/usr/bin/env bash
# Builds the server, creates demo databases in demo/run/ and runs the server for
# company 01, branch 001 with AUTO: in a window when a display is available,
# else headless with the log on standard output. Ctrl-C stops it after the
# running cycle; DEMO_SECONDS=n stops it by itself after n seconds.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/setup.sh
ensure_packages

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target quenlor-hq quenlor-demo-setup

RUN="$PWD/demo/run"
rm -rf "$RUN"
echo "Creating the demo databases in $RUN"
"$BUILD_DIR/quenlor-demo-setup" "$RUN" demo/seed

export QUENLOR_CONFIG_DIR="$RUN"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export QT_QPA_PLATFORM=offscreen
  echo "No display: running headless, the log follows (Ctrl-C stops the server)."
fi

SERVER="$PWD/$BUILD_DIR/quenlor-hq"
cd "$RUN"  # branch SQL error files go to the working folder
rc=0
if [ -n "${DEMO_SECONDS:-}" ]; then
  # SIGINT acts as Close: the running cycle ends first.
  timeout --preserve-status -s INT -k 60 "$DEMO_SECONDS" "$SERVER" 01 001 AUTO || rc=$?
else
  "$SERVER" 01 001 AUTO || rc=$?
fi

echo
echo "Triggers of branch 001 (sqlite3 $RUN/branch001.db):"
sqlite3 -header -column branch001.db \
  "SELECT RecID, TxTp, Status, ProcessDate, ProcessTime, ReturnMSG FROM SvrTrig ORDER BY RecID"
echo "Server exit status: $rc"
exit "$rc"
