#!/usr/bin/env bash
# Builds the server and runs every test. Installs what is missing on a fresh Debian 12 machine.
set -euo pipefail
cd "$(dirname "$0")"
source ./scripts/setup.sh
ensure_packages
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j "$(nproc)"
cd "$BUILD_DIR"
ctest --no-tests=error --output-on-failure -j "$(nproc)"
