#!/usr/bin/env bash
# Instruction counts of both transfer sides under callgrind: repeatable on a loaded machine, where
# wall-clock figures are not. Prints, per case, the instructions of the receiver (its count for the
# case minus that of a start and stop with no transfer) and of the whole sending command.
#   bench/transfer/profile.sh [build/ovra] [BYTES (64 MiB)] [SMALL FILES (200)]
# OVRA_PROFILE_KEEP=DIR keeps the callgrind files there (for callgrind_annotate).
set -euo pipefail
if [ "${OVRA_IN_NETNS:-}" != "1" ]; then
  exec "$(dirname "$0")/../../tests/netns-run.sh" "$0" "$@"
fi
ovra=$(realpath "${1:-build/ovra}")
size=${2:-67108864}
small_count=${3:-200}
work=$(mktemp -d /dev/shm/ovra-transfer-profile.XXXXXX)
serve_pid=
cleanup() {
  [ -n "$serve_pid" ] && kill "$serve_pid" 2>/dev/null && wait "$serve_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
head -c "$size" /dev/urandom > payload
mkdir small
for i in $(seq -w 1 "$small_count"); do head -c 10000 /dev/urandom > "small/f$i.bin"; done

callgrind() { valgrind --tool=callgrind --callgrind-out-file="$1" "${@:2}"; }
total() { callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ && !done { gsub(",", "", $1); print $1; done = 1 }'; }

# receive NAME [FILES...]: a receiver under callgrind takes FILES (none: it only starts and stops).
receive() {
  local name=$1; shift
  rm -rf in r
  # Started directly, not through the function: $! must be the receiver itself.
  valgrind --tool=callgrind --callgrind-out-file="serve-$name.cg" "$ovra" --data-dir r --address 127.0.0.3 serve --accept all --name Profile \
    --storage "$work/in" > "serve-$name.log" 2>&1 &
  serve_pid=$!
  # Every service has started (each decrypts the TLS identity, a large part of the idle count)
  # before anything is measured or the receiver is stopped.
  for _ in $(seq 600); do grep -q "SPEEDOMETER SERVER: OK" "serve-$name.log" && break; sleep 0.1; done
  sleep 5
  if [ $# -gt 0 ]; then
    callgrind "send-$name.cg" "$ovra" --data-dir s --address 127.0.0.2 send --to 127.0.0.3 "$@" > /dev/null 2>&1 \
      || { echo "the $name transfer failed" >&2; exit 1; }
  fi
  # Under valgrind an interrupt is sometimes not seen: repeat it.
  for _ in $(seq 30); do
    kill -INT "$serve_pid" 2>/dev/null || break
    sleep 2
    ps -o stat= -p "$serve_pid" | grep -q '^[^Z]' || break
  done
  wait "$serve_pid" || true; serve_pid=
}

receive idle
receive big payload
cmp -s payload in/payload || { echo "the received file differs" >&2; exit 1; }
receive small small/*
[ "$(ls in | wc -l)" -eq "$small_count" ] || { echo "not every small file arrived" >&2; exit 1; }

if [ -n "${OVRA_PROFILE_KEEP:-}" ]; then mkdir -p "$OVRA_PROFILE_KEEP"; cp ./*.cg "$OVRA_PROFILE_KEEP"/; fi
idle=$(total serve-idle.cg)
awk -v idle="$idle" -v sb="$(total serve-big.cg)" -v cb="$(total send-big.cg)" \
    -v ss="$(total serve-small.cg)" -v cs="$(total send-small.cg)" -v size="$size" -v n="$small_count" 'BEGIN {
  printf "instructions (callgrind Ir), receiver net of start and stop (%.1f M)\n", idle / 1e6
  printf "  one file of %d bytes   receive %8.1f M (%.2f per byte)   send %8.1f M (%.2f per byte, whole command)\n",
         size, (sb - idle) / 1e6, (sb - idle) / size, cb / 1e6, cb / size
  printf "  %d files of 10 KB      receive %8.1f M (%.0f k per file)  send %8.1f M (%.0f k per file, whole command)\n",
         n, (ss - idle) / 1e6, (ss - idle) / n / 1e3, cs / 1e6, cs / n / 1e3
}'
