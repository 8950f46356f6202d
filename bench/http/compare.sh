#!/usr/bin/env bash
# Upload throughput, HTTP layer against the baseline, in one run and one loopback-only namespace:
#   curl -> nginx (HTTPS PUT into tmpfs), curl -> http_bench server, http_bench client -> server.
#   bench/http/compare.sh path/to/http_bench [BYTES]
set -euo pipefail
if [ "${OVRA_IN_NETNS:-}" != "1" ]; then
  exec "$(dirname "$0")/../../tests/netns-run.sh" "$0" "$@"
fi
bench=$(realpath "$1")
size=${2:-1073741824}
work=$(mktemp -d /dev/shm/ovra-http-bench.XXXXXX)
nginx_pid=""
serve_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  [ -n "$serve_pid" ] && kill "$serve_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

head -c "$size" /dev/zero > "$work/payload"
source "$(dirname "$0")/../lib/nginx_baseline.sh"
start_nginx_baseline "$work" 127.0.0.2

rate() { awk -v s="$size" -v t="$1" 'BEGIN { printf "%.0f MB/s", s / 1e6 / t }'; }
upload() {  # URL [curl options...]; prints the seconds, fails on anything but 2xx
  local url=$1; shift
  local out
  out=$(curl -s -o /dev/null -w '%{http_code} %{time_total}' -T "$work/payload" "$@" "$url")
  case "$out" in 2*) echo "${out#* }" ;; *) echo "upload to $url failed: $out" >&2; return 1 ;; esac
}
t=$(upload https://127.0.0.2:8443/upload --cacert "$work/cert.pem")
echo "curl -> nginx (TLS PUT into tmpfs): $(rate "$t")"
rm -f "$work/www/upload"

"$bench" --serve 120 > "$work/port" &
serve_pid=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
t=$(upload https://127.0.0.2:"$port"/ -k -X POST)
echo "curl -> http_bench server (TLS, sized, sink): $(rate "$t")"
t=$(upload https://127.0.0.2:"$port"/ -k -X POST -H 'Transfer-Encoding: chunked')
echo "curl -> http_bench server (TLS, chunked, sink): $(rate "$t")"
kill "$serve_pid"; serve_pid=""

"$bench" --size "$size"
"$bench" --size "$size" --sized
"$bench" --file "$work/payload" --write "$work"
