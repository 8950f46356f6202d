#!/usr/bin/env bash
# Runs COMMAND with a desktop session of its own: an Xvfb display, a private session bus and the
# AT-SPI accessibility bus (bus launcher + registry), so that window tests can drive real Ovra
# windows by role and name. Meant to run inside tests/netns-run.sh (loopback only):
#   tests/netns-run.sh tests/window/window-session.sh COMMAND [ARGS...]
# Everything starts in a PID namespace of its own: the helpers end by PID when COMMAND ends, and
# whatever is left dies with the namespace even if this script is killed outright.
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }

if [ "${OVRA_WINDOW_SESSION:-}" != "1" ]; then
  exec unshare --pid --fork --kill-child env OVRA_WINDOW_SESSION=1 "$0" "$@"
fi

for tool in Xvfb dbus-daemon dbus-send /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$0: $tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/ovra-window.XXXXXX")
pids=()
cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT

# wait_until SECONDS COMMAND...: polls COMMAND every 0.1 s for at most SECONDS.
wait_until() {
  local limit=$(($1 * 10)) i
  shift
  for ((i = 0; i < limit; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

export XDG_RUNTIME_DIR="$work/xdg"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export HOME="$work/home"
mkdir -p "$HOME"
unset SESSION_MANAGER WAYLAND_DISPLAY

# The display: Xvfb picks a free number and writes it to fd 3; no TCP listener.
Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
wait_until 30 test -s "$work/display" || { echo "$0: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# A private session bus on a socket in the scratch folder.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$work/session_bus" \
  2>"$work/session-bus.log" &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/session_bus"
wait_until 30 test -S "$work/session_bus" || { echo "$0: the session bus did not start" >&2; exit 1; }

# The accessibility bus: the launcher owns org.a11y.Bus on the session bus and starts the
# accessibility bus, whose registry daemon it activates.
/usr/libexec/at-spi-bus-launcher --launch-immediately 2>"$work/at-spi.log" &
pids+=($!)
a11y_ready() {
  dbus-send --session --print-reply --reply-timeout=2000 --dest=org.a11y.Bus /org/a11y/bus \
    org.a11y.Bus.GetAddress >/dev/null 2>&1
}
wait_until 30 a11y_ready || { echo "$0: the accessibility bus did not start" >&2; cat "$work/at-spi.log" >&2; exit 1; }

# Assistive technology is on for every toolkit started from here.
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true \
  >/dev/null 2>&1 || true
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export NO_AT_BRIDGE=0

status=0
"$@" || status=$?
exit $status
