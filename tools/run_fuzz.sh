#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (or only those named) for a given
# time, a few at once, each from its seeds and the corpus of earlier runs.
#   tools/run_fuzz.sh BUILD SECONDS JOBS [target...]
# FUZZ_UNIT_TIMEOUT (seconds, default 10) is how long one input may take
# before it counts as a finding; on a busy machine the targets that draw
# whole screens need more.
# A finding stays in BUILD/fuzz-findings/<target>/ and replays with
# BUILD/fuzz/fuzz_<target>_replay FILE (or under the normal build).
set -euo pipefail

build=${1:?usage: run_fuzz.sh BUILD SECONDS JOBS [target...]}
seconds=${2:-60}
jobs=${3:-4}
shift 3 || true

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for binary in "$build"/fuzz/fuzz_*; do
    name=$(basename "$binary")
    case "$name" in *_replay) continue ;; esac
    [ -x "$binary" ] && targets+=("${name#fuzz_}")
  done
fi

run_one() {
  local build=$1 seconds=$2 name=$3
  local corpus="$build/fuzz-corpus/$name" findings="$build/fuzz-findings/$name"
  mkdir -p "$corpus" "$findings"
  "$build/fuzz/fuzz_${name}_replay" --write-seeds "$corpus"
  if "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout="${FUZZ_UNIT_TIMEOUT:-10}" \
       -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" >"$build/fuzz-$name.log" 2>&1; then
    echo "fuzz $name: no finding in ${seconds} s ($(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-$name.log" | grep -o '[0-9]*$') runs)"
  else
    echo "fuzz $name: FINDING, see $build/fuzz-$name.log and $findings/"
    return 1
  fi
}
export -f run_one
# System libraries keep a few blocks for good; our own code keeps none.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0"

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ "$build" "$seconds" {}
