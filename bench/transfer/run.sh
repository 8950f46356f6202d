#!/usr/bin/env bash
# End-to-end transfer benchmark against curl -> nginx, in one run, one loopback-only namespace
# and one tmpfs:
#   1. one 1 GiB file: `ovra send` -> `ovra serve` (whole command, with its probe, permission and
#      speed probe) against `curl -T` -> nginx (HTTPS PUT); throughput ratio and peak RSS.
#   2. 1,000 files of 10 KB in one batch against curl uploading the same files over one connection.
#   Each measurement runs OVRA_BENCH_ROUNDS times (3), alternating sides; the best run counts.
#   bench/transfer/run.sh [build/ovra] [BYTES]
set -euo pipefail
if [ "${OVRA_IN_NETNS:-}" != "1" ]; then
  exec "$(dirname "$0")/../../tests/netns-run.sh" "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
ovra=$(realpath "${1:-build/ovra}")
size=${2:-1073741824}
small_count=1000
work=$(mktemp -d /dev/shm/ovra-transfer-bench.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

head -c "$size" /dev/urandom > payload
mkdir small
for i in $(seq -w 1 $small_count); do head -c 10000 /dev/urandom > "small/f$i.bin"; done

# Baseline: nginx with a throw-away certificate, writing into the same tmpfs.
source "$here/../lib/nginx_baseline.sh"
start_nginx_baseline "$work" 127.0.0.5
pids+=("$nginx_pid")
mkdir -p www/up && chmod 777 www/up

seconds() { # runs a command, prints its wall time in seconds
  local start end
  start=$(date +%s.%N); "$@" > /dev/null; end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

# Ovra: a receiver into tmpfs, a sender from another address.
/usr/bin/time -f %M -o serve.rss "$ovra" --data-dir r --address 127.0.0.3 serve --accept all \
  --name Bench --storage "$work/in" > serve.log 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q "FILE TRANSFER SERVER: OK" serve.log && break; sleep 0.1; done
grep -q "FILE TRANSFER SERVER: OK" serve.log || { echo "ovra serve did not start" >&2; exit 1; }

# Writing into tmpfs pages the machine has not touched lately can cost several times more than
# the transfer itself (this VM's memory is backed lazily), and who meets such pages depends on
# timing, not on the program. So the two sides alternate, each runs $rounds times (its output
# removed after each run), and each side's best run counts; every run and the medians are printed.
rounds=${OVRA_BENCH_ROUNDS:-3}
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (a == "" || b < a) ? b : a }'; }
list=$(cd small && ls | paste -sd, -)
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
base_big="" base_small="" ovra_big="" ovra_small="" send_rss=0 base_runs=() ovra_runs=()
big_nginx() {
  local t
  t=$(seconds curl -sf --cacert cert.pem -T payload https://127.0.0.5:8443/up/payload)
  rm -f www/up/payload; base_big=$(min "$base_big" "$t"); base_runs+=("$t")
  echo "  round $round: curl -> nginx $t s" >&2
}
big_ovra() {
  local t
  t=$(seconds /usr/bin/time -f %M -o send.rss "$ovra" --data-dir s --address 127.0.0.2 send --to 127.0.0.3 payload)
  cmp -s payload in/payload || { echo "the received file differs" >&2; exit 1; }
  rm -f in/payload; ovra_big=$(min "$ovra_big" "$t"); ovra_runs+=("$t")
  echo "  round $round: ovra send -> serve $t s" >&2
  send_rss=$(awk -v a="$send_rss" -v b="$(tail -1 send.rss)" 'BEGIN { print (b > a) ? b : a }')
}
# Who goes first swaps every round: the run right after a removal reuses freshly freed pages.
for round in $(seq "$rounds"); do
  if [ $((round % 2)) = 1 ]; then big_nginx; big_ovra; else big_ovra; big_nginx; fi
done
for round in $(seq "$rounds"); do
  t=$(seconds curl -sf --cacert cert.pem -T "small/{$list}" https://127.0.0.5:8443/up/)
  rm -f www/up/*; base_small=$(min "$base_small" "$t")
  t=$(seconds "$ovra" --data-dir s --address 127.0.0.2 send --to 127.0.0.3 small/*)
  [ "$(ls in | wc -l)" -eq "$small_count" ] || { echo "not every small file arrived" >&2; exit 1; }
  rm -f in/*; ovra_small=$(min "$ovra_small" "$t")
done
echo "  $small_count small files, best of $rounds: curl -> nginx $base_small s, ovra $ovra_small s" >&2

# GNU time does not pass signals on: the interrupt goes to the instance it runs.
kill -INT "$(ps -o pid= --ppid "${pids[-1]}")"; wait "${pids[-1]}" || true; unset 'pids[-1]'
serve_rss=$(tail -1 serve.rss)

awk -v size="$size" -v bb="$base_big" -v ob="$ovra_big" -v n="$small_count" -v bs="$base_small" \
    -v os="$ovra_small" -v srss="$serve_rss" -v crss="$send_rss" \
    -v bm="$(median "${base_runs[@]}")" -v om="$(median "${ovra_runs[@]}")" 'BEGIN {
  printf "one file of %d bytes over HTTPS into tmpfs\n", size
  printf "  curl -> nginx        %8.1f MB/s (%.2f s, best of the rounds)\n", size / 1e6 / bb, bb
  printf "  ovra send -> serve   %8.1f MB/s (%.2f s, whole command)\n", size / 1e6 / ob, ob
  printf "  throughput ratio     %8.2f (ovra / curl->nginx)\n", bb / ob
  printf "  median ratio         %8.2f (medians: curl -> nginx %.2f s, ovra %.2f s)\n", bm / om, bm, om
  printf "  peak RSS             serve %.1f MB, send %.1f MB\n", srss / 1024, crss / 1024
  printf "%d files of 10 KB in one batch, one connection\n", n
  printf "  curl -> nginx        %8.1f files/s\n", n / bs
  printf "  ovra send -> serve   %8.1f files/s\n", n / os
  printf "  files/s ratio        %8.2f (ovra / curl->nginx)\n", bs / os
}'
