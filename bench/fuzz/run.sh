#!/usr/bin/env bash
# Runs every fuzz target under libFuzzer (clang, ASan + UBSan, assertions on) for MINUTES each
# and prints, per target, the executions and the findings. New inputs go to a scratch corpus;
# the checked-in corpora under tests/fuzz/corpus only seed it. Findings are kept in
# build-fuzz/findings/<target>/ for a human to look at (and to add to the corpus once fixed).
#   bench/fuzz/run.sh MINUTES [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/../.."
minutes=${1:?usage: bench/fuzz/run.sh MINUTES [TARGET...]}
shift || true
seconds=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 }')

launcher=()
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DOVRA_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_targets

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in tests/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1
status=0
for target in "${targets[@]}"; do
  work=build-fuzz/corpus/$target findings=build-fuzz/findings/$target
  mkdir -p "$work" "$findings"
  log=build-fuzz/$target.log
  set +e
  build-fuzz/fuzz/fuzz_"$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work" "tests/fuzz/corpus/$target" \
    >"$log" 2>&1
  code=$?
  set -e
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  found=$(find "$findings" -type f | wc -l)
  printf '%-20s %12s executions  %d findings  (exit %d, log %s)\n' "$target" "${runs:-?}" "$found" "$code" "$log"
  [ "$found" -eq 0 ] && [ "$code" -eq 0 ] || status=1
done
exit $status
