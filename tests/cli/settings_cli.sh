#!/usr/bin/env bash
# The settings, history and log commands as a user types them.
set -u
ovra="${OVRA_BINARY:?}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail=0
check() { # check NAME EXPECTED ACTUAL
  if [ "$2" != "$3" ]; then echo "FAIL $1: expected [$2], got [$3]"; fail=1; else echo "ok   $1"; fi
}

check "default AUTO_DISCOVER" "true" "$("$ovra" --data-dir "$dir" settings get AUTO_DISCOVER)"
"$ovra" --data-dir "$dir" settings set OVERWRITE true; check "set exit" 0 $?
check "get OVERWRITE" "true" "$("$ovra" --data-dir "$dir" settings get OVERWRITE)"

msg=$("$ovra" --data-dir "$dir" settings set OVERWRITE maybe 2>&1 >/dev/null); code=$?
check "wrong type exits 2" 2 $code
case "$msg" in *OVERWRITE*boolean*) echo "ok   message names key and type";; *) echo "FAIL message: $msg"; fail=1;; esac
check "value kept" "true" "$("$ovra" --data-dir "$dir" settings get OVERWRITE)"

"$ovra" --data-dir "$dir" settings set NOPE 1 2>/dev/null; check "unknown key exits 2" 2 $?
"$ovra" --data-dir "$dir" settings get NOPE 2>/dev/null; check "unknown get exits 2" 2 $?
# A plain word that is no command is a file shared with the window; an unknown option is an error.
"$ovra" --data-dir "$dir" --bogus 2>/dev/null; check "unknown option exits 2" 2 $?
OVRA_DATA_DIR="$dir" "$ovra" settings get OVERWRITE >/dev/null; check "env data dir" 0 $?

list=$("$ovra" --data-dir "$dir" settings list)
check "list has 16 keys" 16 "$(printf '%s\n' "$list" | wc -l)"
case "$list" in *"OVERWRITE"*"boolean"*"true"*) echo "ok   list shows value";; *) echo "FAIL list"; fail=1;; esac

check "empty history" "[]" "$("$ovra" --data-dir "$dir" history --json)"
check "no log yet" "" "$("$ovra" --data-dir "$dir" log)"
echo "not json" > "$dir/telemetry/history.clog" 2>/dev/null || { mkdir -p "$dir/telemetry"; echo "not json" > "$dir/telemetry/history.clog"; }
"$ovra" --data-dir "$dir" history >/dev/null 2>&1; check "broken history exits 1" 1 $?

printf '%s' '{"a":{"name":"a.txt","id":"a","path":"/x/a.txt","timestamp":"03:04 on 05/06/2023"},"b":{"name":"b.txt","id":"b","path":"/x/b.txt","timestamp":"03:05 on 05/06/2023"}}' > "$dir/telemetry/history.clog"
check "history newest first" "b.txt a.txt" "$("$ovra" --data-dir "$dir" history | awk '{print $4}' | xargs)"
check "history json newest first" '[{"name":"b.txt","id":"b","path":"/x/b.txt","timestamp":"03:05 on 05/06/2023"},{"name":"a.txt","id":"a","path":"/x/a.txt","timestamp":"03:04 on 05/06/2023"}]' "$("$ovra" --data-dir "$dir" history --json)"
printf '%s' "--------------
(5/6/2023) [9:5:7]: GET_IP: x" > "$dir/telemetry/log.clog"
check "log as stored" "$(cat "$dir/telemetry/log.clog")" "$("$ovra" --data-dir "$dir" log)"

"$ovra" --version | grep -q '^ovra '; check "version" 0 $?
"$ovra" --help | grep -q 'settings set KEY VALUE'; check "help" 0 $?
exit $fail
