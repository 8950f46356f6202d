#!/usr/bin/env bash
# Runs a command inside a fresh network namespace that has only loopback, so that nothing a
# test sends (not even a subnet sweep) can leave the machine.
#   tests/netns-run.sh COMMAND [ARGS...]
set -euo pipefail
if [ "${OVRA_IN_NETNS:-}" != "1" ]; then
  userns=()
  [ "$(id -u)" -ne 0 ] && userns=(--map-root-user)
  exec unshare --net "${userns[@]}" env OVRA_IN_NETNS=1 "$0" "$@"
fi
ip link set lo up
exec "$@"
