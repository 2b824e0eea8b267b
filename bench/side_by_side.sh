#!/usr/bin/env bash
# Runs two builds of the benchmark one after the other on the same storage and
# workload, so their figures can be read side by side:
#   bench/side_by_side.sh BEFORE/pipeline_bench AFTER/pipeline_bench [benchmark arguments]
# A "before" build: git worktree add --detach ../before <commit>, copy bench/ into
# it (the benchmark source only uses what the older tree has) and build its
# pipeline_bench target.
set -euo pipefail
before=$1 after=$2
shift 2
for bin in "$before" "$after"; do
  echo "### $bin"
  "$bin" "$@"
done
