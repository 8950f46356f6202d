#!/usr/bin/env bash
# Runs a command inside a fresh network namespace that has only loopback, so that nothing a
# test sends (not even a subnet sweep) can leave the machine.
#   tests/netns-run.sh [--avahi] COMMAND [ARGS...]
# Without --avahi the command sees no system bus at all. With --avahi the namespace gets its own
# system bus (a private dbus-daemon, exported as DBUS_SYSTEM_BUS_ADDRESS) and an avahi-daemon
# on loopback, both stopped when the command ends.
# The daemon's runtime folder is a private tmpfs in a mount namespace, so the root namespace's
# files, bus and network are never touched.
set -euo pipefail

avahi=0
if [ "${1:-}" = "--avahi" ]; then
  avahi=1
  shift
fi
[ $# -gt 0 ] || { echo "usage: $0 [--avahi] COMMAND [ARGS...]" >&2; exit 2; }

if [ "${OVRA_IN_NETNS:-}" != "1" ]; then
  flags=(--net)
  [ "$(id -u)" -ne 0 ] && flags+=(--map-root-user)
  args=()
  if [ $avahi = 1 ]; then
    # A private mount tree (unshare makes it private by default) for the daemon's runtime
    # folder, and a PID namespace so that the daemons die with the command even when this
    # script is killed outright (a time-out) and its trap never runs.
    flags+=(--mount --pid --fork --kill-child)
    args=(--avahi)
  fi
  exec unshare "${flags[@]}" env OVRA_IN_NETNS=1 "$0" "${args[@]}" "$@"
fi

ip link set lo up
if [ $avahi = 0 ]; then
  # Unix sockets are not namespaced: without this, a test could reach the machine's own system
  # bus and, through its mDNS daemon, the real network.
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=/nonexistent/ovra-netns-has-no-system-bus"
  exec "$@"
fi

# Refuse to start a daemon anywhere but in a namespace like the one this script makes: no
# address on any interface besides loopback.
if ip -o addr show | grep -qv '^[0-9]*: lo '; then
  echo "$0: not in a loopback-only namespace; not starting avahi" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/ovra-netns.XXXXXX")
bus_pid=""
avahi_pid=""
cleanup() {
  [ -n "$avahi_pid" ] && kill "$avahi_pid" 2>/dev/null && wait "$avahi_pid" 2>/dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null && wait "$bus_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# avahi-daemon keeps its pid file and socket in /run/avahi-daemon (compiled in).
if [ -d /run/avahi-daemon ]; then
  mount -t tmpfs -o mode=0755 tmpfs /run/avahi-daemon
else
  mount -t tmpfs -o mode=0755 tmpfs /run
  mkdir -p /run/avahi-daemon
fi

cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <!-- Only this namespace's test processes connect; everything may own and call. -->
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
  </policy>
</busconfig>
EOF

cat >"$work/avahi-daemon.conf" <<EOF
[server]
host-name=ovra-netns
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
disallow-other-stacks=yes
ratelimit-interval-usec=1000000
ratelimit-burst=1000
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
EOF

dbus-daemon --config-file="$work/bus.conf" --nofork --nopidfile 2>"$work/bus.log" &
bus_pid=$!
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system_bus_socket"
for _ in $(seq 100); do
  [ -S "$work/system_bus_socket" ] && break
  sleep 0.05
done
[ -S "$work/system_bus_socket" ] || { echo "$0: dbus-daemon did not start" >&2; cat "$work/bus.log" >&2; exit 1; }

avahi-daemon -f "$work/avahi-daemon.conf" --no-drop-root --no-chroot --no-rlimits \
  --no-proc-title 2>"$work/avahi.log" &
avahi_pid=$!

# Ready once Avahi owns its bus name and reports the running state (2): its host name is
# established, so services registered from now on are announced at once.
state=""
for _ in $(seq 200); do
  state=$(dbus-send --system --print-reply=literal --reply-timeout=500 \
            --dest=org.freedesktop.Avahi / org.freedesktop.Avahi.Server.GetState 2>/dev/null \
          | awk '{print $2}') || true
  [ "$state" = "2" ] && break
  kill -0 "$avahi_pid" 2>/dev/null || break
  sleep 0.05
done
if [ "$state" != "2" ]; then
  echo "$0: avahi-daemon did not become ready (state '$state')" >&2
  cat "$work/avahi.log" >&2
  exit 1
fi

export XDG_RUNTIME_DIR="$work/xdg"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
status=0
"$@" || status=$?
exit $status
