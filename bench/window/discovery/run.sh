#!/usr/bin/env bash
# Time until two windows show each other's tile, in a loopback-only namespace: first with the
# subnet sweep alone, then with the namespace's own Avahi daemon (mDNS).
#   bench/window/discovery/run.sh [build/ovra]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
export OVRA_BINARY=$(realpath "${1:-build/ovra}")
export OVRA_BENCH_OUT=$(mktemp)
trap 'rm -f "$OVRA_BENCH_OUT"' EXIT
"$root/tests/netns-run.sh" "$root/tests/window/window-session.sh" \
  /usr/bin/python3 "$here/discovery.py" "sweep only (no mDNS)"
"$root/tests/netns-run.sh" --avahi "$root/tests/window/window-session.sh" \
  /usr/bin/python3 "$here/discovery.py" "with Avahi"
python3 - "$OVRA_BENCH_OUT" <<'PY'
import sys
times = [float(line) for line in open(sys.argv[1]) if line.strip()]
if len(times) == 2:
    print(f"slower tile, with Avahi / sweep only: {times[1] / max(times[0], 0.001):.2f}")
PY
