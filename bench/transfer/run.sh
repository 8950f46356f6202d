#!/usr/bin/env bash
# End-to-end transfer benchmark against curl -> nginx, in one run and one loopback-only namespace:
#   1. one 1 GiB file into tmpfs: `ovra send` -> `ovra serve` (whole command, with its probe,
#      permission and speed probe) against `curl -T` -> nginx (HTTPS PUT);
#   2. 1,000 files of 10 KB in one batch into tmpfs, against curl uploading the same files over
#      one connection;
#   3. the 1 GiB file again, received into an ext4 folder (nginx writes into the same kind).
# Each measurement runs OVRA_BENCH_ROUNDS times (5), alternating sides; best and median are
# printed with their ratios (baseline time / ovra time: above 1 means ovra is faster), and the
# peak RSS of both ovra sides.
#   bench/transfer/run.sh [build/ovra] [BYTES] [EXT4_FOLDER]
set -euo pipefail
if [ "${OVRA_IN_NETNS:-}" != "1" ]; then
  exec "$(dirname "$0")/../../tests/netns-run.sh" "$0" "$@"
fi
here=$(cd "$(dirname "$0")" && pwd)
ovra=$(realpath "${1:-build/ovra}")
size=${2:-1073741824}
disk_parent=${3:-$here/../../build}
small_count=1000
rounds=${OVRA_BENCH_ROUNDS:-5}
work=$(mktemp -d /dev/shm/ovra-transfer-bench.XXXXXX)
disk=$(mktemp -d "$(realpath "$disk_parent")/ovra-transfer-bench.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work" "$disk"
}
trap cleanup EXIT
cd "$work"
disk_kind=$(findmnt -no FSTYPE -T "$disk" 2>/dev/null || stat -f -c %T "$disk")

head -c "$size" /dev/urandom > payload
mkdir small
for i in $(seq -w 1 $small_count); do head -c 10000 /dev/urandom > "small/f$i.bin"; done

# Baselines: nginx with a throw-away certificate, one writing into this tmpfs, one into the disk.
source "$here/../lib/nginx_baseline.sh"
start_nginx_baseline "$work" 127.0.0.5
pids+=("$nginx_pid")
start_nginx_baseline "$disk" 127.0.0.6
pids+=("$nginx_pid")
mkdir -p www/up "$disk/www/up" && chmod 777 www/up "$disk/www/up"

seconds() { # runs a command, prints its wall time in seconds
  local start end
  start=$(date +%s.%N); "$@" > /dev/null; end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }'
}

# serve ADDRESS FOLDER NAME: an ovra receiver under GNU time (peak RSS into NAME.rss).
serve() {
  /usr/bin/time -f %M -o "$3.rss" "$ovra" --data-dir "$work/$3" --address "$1" serve --accept all \
    --name Bench --storage "$2" > "$3.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -q "FILE TRANSFER SERVER: OK" "$3.log" && break; sleep 0.1; done
  grep -q "FILE TRANSFER SERVER: OK" "$3.log" || { echo "ovra serve did not start" >&2; exit 1; }
}
serve 127.0.0.3 "$work/in" r
serve 127.0.0.4 "$disk/in" d

send_rss=0
ovra_send() { # ovra_send TO FILES...: the whole sending command, its peak RSS into send.rss
  local to=$1; shift
  /usr/bin/time -f %M -o send.rss "$ovra" --data-dir "$work/s" --address 127.0.0.2 send --to "$to" "$@"
}

list=$(cd small && ls | paste -sd, -)
base_tmpfs_big() { curl -sf --cacert cert.pem -T payload https://127.0.0.5:8443/up/payload; }
ovra_tmpfs_big() { ovra_send 127.0.0.3 payload; }
check_tmpfs_big() { cmp -s payload in/payload || { echo "the received file differs" >&2; exit 1; }; }
clean_tmpfs_big() { rm -f www/up/payload in/payload; }
base_small() { curl -sf --cacert cert.pem -T "small/{$list}" https://127.0.0.5:8443/up/; }
ovra_small() { ovra_send 127.0.0.3 small/*; }
check_small() { [ "$(ls in | wc -l)" -eq "$small_count" ] || { echo "not every small file arrived" >&2; exit 1; }; }
clean_small() { rm -f www/up/* in/*; }
base_disk_big() { curl -sf --cacert "$disk/cert.pem" -T payload https://127.0.0.6:8443/up/payload; }
ovra_disk_big() { ovra_send 127.0.0.4 payload; }
check_disk_big() { cmp -s payload "$disk/in/payload" || { echo "the received file differs" >&2; exit 1; }; }
clean_disk_big() { rm -f "$disk/www/up/payload" "$disk/in/payload"; }

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
best() { printf '%s\n' "$@" | sort -g | head -1; }

# Writing into pages the machine has not touched lately can cost several times more than the
# transfer itself (this VM's memory is backed lazily), and who meets such pages depends on
# timing, not on the program. So the two sides alternate (who goes first swaps every round: the
# run right after a removal reuses freshly freed pages), and every run is printed.
# measure CASE: sets base_times and ovra_times.
measure() {
  local case=$1 t
  base_times=() ovra_times=()
  for round in $(seq "$rounds"); do
    for side in $( [ $((round % 2)) = 1 ] && echo base ovra || echo ovra base); do
      t=$(seconds "${side}_$case")
      if [ "$side" = ovra ]; then
        "check_$case"
        send_rss=$(awk -v a="$send_rss" -v b="$(tail -1 send.rss)" 'BEGIN { print (b > a) ? b : a }')
      fi
      "clean_$case"
      if [ "$side" = base ]; then base_times+=("$t"); else ovra_times+=("$t"); fi
      echo "  $case round $round: $side $t s" >&2
    done
  done
}

# report TITLE UNIT AMOUNT: one block of results for the last measure (AMOUNT per second).
report() {
  awk -v title="$1" -v unit="$2" -v amount="$3" -v bb="$(best "${base_times[@]}")" \
      -v ob="$(best "${ovra_times[@]}")" -v bm="$(median "${base_times[@]}")" \
      -v om="$(median "${ovra_times[@]}")" -v n="$rounds" 'BEGIN {
    printf "%s\n", title
    printf "  curl -> nginx        best %8.1f %s (%.3f s), median %8.1f %s (%.3f s)\n", amount / bb, unit, bb, amount / bm, unit, bm
    printf "  ovra send -> serve   best %8.1f %s (%.3f s), median %8.1f %s (%.3f s)\n", amount / ob, unit, ob, amount / om, unit, om
    printf "  ratio                best %8.2f, median %.2f (ovra / curl->nginx, %d rounds)\n", bb / ob, bm / om, n
  }'
}

measure tmpfs_big
tmpfs_big=$(report "one file of $size bytes over HTTPS into tmpfs" MB/s "$(awk -v s="$size" 'BEGIN { print s / 1e6 }')")
measure small
small=$(report "$small_count files of 10 KB in one batch into tmpfs, one connection" files/s "$small_count")
measure disk_big
disk_big=$(report "one file of $size bytes over HTTPS into a $disk_kind folder" MB/s "$(awk -v s="$size" 'BEGIN { print s / 1e6 }')")

# GNU time does not pass signals on: the interrupt goes to the instance it runs.
for name in d r; do
  kill -INT "$(ps -o pid= --ppid "${pids[-1]}")"; wait "${pids[-1]}" || true; unset 'pids[-1]'
done
printf '%s\n%s\n%s\n' "$tmpfs_big" "$small" "$disk_big"
awk -v r="$(tail -1 r.rss)" -v d="$(tail -1 d.rss)" -v s="$send_rss" 'BEGIN {
  printf "peak RSS: serve %.1f MB (tmpfs), %.1f MB (disk); send %.1f MB\n", r / 1024, d / 1024, s / 1024 }'
