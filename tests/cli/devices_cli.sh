#!/usr/bin/env bash
# `ovra devices` as a user types it, on a loopback-only network with nobody else on it.
set -u
ovra="${OVRA_BINARY:?}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() { # check NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then echo "FAIL $1: expected [$2], got [$3]"; fail=1; else echo "ok   $1"; fi
}

"$ovra" --data-dir "$dir" devices --bogus 2>/dev/null; check "unknown option exits 2" 2 $?
"$ovra" --data-dir "$dir" devices --seconds 2>/dev/null; check "missing seconds exits 2" 2 $?
for bad in 0 -1 abc nan inf 1e9; do
  "$ovra" --data-dir "$dir" devices --seconds "$bad" 2>/dev/null; check "--seconds $bad exits 2" 2 $?
done

start=$(date +%s%N)
out=$("$ovra" --data-dir "$dir" --address 127.0.0.2 devices --seconds 1 --json 2>"$dir/err"); code=$?
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
check "empty network exits 0" 0 $code
check "empty network prints nothing" "" "$out"
# No mDNS daemon here: said once on standard error, and the sweep goes on.
grep -q "mDNS browsing is not available" "$dir/err"; check "mDNS unavailable is reported" 0 $?
[ "$elapsed_ms" -lt 30000 ]; check "ends after --seconds (${elapsed_ms} ms)" 0 $?

# A simulated Windows device has no mDNS at all, so there is nothing to report.
"$ovra" --data-dir "$dir" --platform Windows --address 127.0.0.2 devices --seconds 0.5 2>"$dir/err" >/dev/null
check "Windows exits 0" 0 $?
check "Windows says nothing about mDNS" "" "$(cat "$dir/err")"

"$ovra" --help | grep -q 'devices \[--seconds N\] \[--json\]'; check "help lists devices" 0 $?
exit $fail
