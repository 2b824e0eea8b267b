#!/usr/bin/env bash
# Builds the program and the benchmark of a given git revision into a folder of
# its own, beside today's tree, so a figure can be read before and after:
#   bench/build_revision.sh REV [FOLDER]     (FOLDER default: build-REV beside bench/)
# then give FOLDER/build/quenlor-hq to today's benchmark as a --server, e.g.
#   build/pipeline_bench 2 300 --history 100000 --server build-REV/build/quenlor-hq --server build/quenlor-hq
# The revision's sources come from git archive (no worktree is registered).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
rev=$(git -C "$here" rev-parse --short "$1")
folder=${2:-$here/build-$rev}
mkdir -p "$folder/src"
if [ ! -f "$folder/src/CMakeLists.txt" ]; then
  git -C "$here" archive "$rev" | tar -x -C "$folder/src"
fi
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$here")}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$folder/src" -B "$folder/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
targets=(quenlor-hq)
grep -q pipeline_bench <(ninja -C "$folder/build" -t targets all 2>/dev/null) && targets+=(pipeline_bench)
cmake --build "$folder/build" -j "${JOBS:-4}" --target "${targets[@]}"
echo "$folder/build/quenlor-hq"
