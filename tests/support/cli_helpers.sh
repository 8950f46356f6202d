# Shared by the shell tests in tests/cli: a work folder removed at exit, instances started in the
# background and stopped by PID, and ok/FAIL lines. Source it; then `exit $fail` at the end.
ovra="${OVRA_BINARY:?}"
work=$(mktemp -d)
pids=()
fail=0
cleanup() {
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

ok() { echo "ok   $1"; }
bad() { echo "FAIL $1"; fail=1; }
check() { if [ "$2" = "$3" ]; then ok "$1"; else bad "$1: expected [$2], got [$3]"; fi; }
contains() { if grep -qF -- "$2" "$3"; then ok "$1"; else bad "$1: [$2] not in $3"; cat "$3"; fi; }
wait_for() { # wait_for TEXT FILE [tenths of a second]
  for _ in $(seq "${3:-100}"); do grep -qF -- "$1" "$2" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
