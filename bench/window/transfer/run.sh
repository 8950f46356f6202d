#!/usr/bin/env bash
# One file (1 GiB by default) sent from a window's device tile to another window, against
# `ovra send` -> `ovra serve` with the same file in the same run: one loopback-only namespace,
# one Xvfb session with the accessibility bus, every file on tmpfs. Prints both speeds and the
# ratio (window / command line).
#   bench/window/transfer/run.sh [build/ovra] [BYTES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
export OVRA_BINARY=$(realpath "${1:-build/ovra}")
exec "$root/tests/netns-run.sh" "$root/tests/window/window-session.sh" \
  /usr/bin/python3 "$here/bench.py" "${2:-1073741824}"
