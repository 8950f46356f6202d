#!/usr/bin/env bash
# CPU use of an idle home screen (the QR panel's halos pulsing, no transfer) under Xvfb, read
# from /proc/PID/stat over a window of seconds; printed as percent of one core.
#   bench/window/idle/run.sh [build/ovra] [SECONDS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
export OVRA_BINARY=$(realpath "${1:-build/ovra}")
exec "$root/tests/netns-run.sh" "$root/tests/window/window-session.sh" \
  /usr/bin/python3 "$here/idle.py" "${2:-20}"
