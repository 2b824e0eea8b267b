#!/usr/bin/env bash
# Runs two builds of the benchmark one after the other on the same storage and
# workload, so their figures can be read side by side:
#   bench/side_by_side.sh BEFORE/pipeline_bench AFTER/pipeline_bench [benchmark arguments]
# A "before" build: git worktree add --detach ../before <commit>, copy bench/ into
# it (the benchmark source only uses what the older tree has) and build its
# pipeline_bench target. Each benchmark also runs the quenlor-hq built beside it
# as a whole server. For an older tree whose benchmark does not build, give its
# program to today's benchmark instead, which runs both on one workload in turn:
#   build/pipeline_bench 2 500 --server build/quenlor-hq --server ../before/build/quenlor-hq --rounds 3
set -euo pipefail
before=$1 after=$2
shift 2
for bin in "$before" "$after"; do
  echo "### $bin"
  "$bin" "$@"
done
