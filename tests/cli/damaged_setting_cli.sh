#!/usr/bin/env bash
# A damaged OVERWRITE value (bytes the store cannot decode) once made the second upload to
# `ovra serve` throw out of a Qt slot and abort the process. It must read as its default
# (keep both files), be reported once in the error log, and leave the receiver running.
set -u
source "$(dirname "$0")/../support/cli_helpers.sh"

# The box exists once the instance has run; its value bytes are replaced behind its back.
"$ovra" --data-dir r --address 127.0.0.3 settings set OVERWRITE true > /dev/null
check "box created" 0 $?
sqlite3 r/userData.sqlite "UPDATE entries SET value = X'00' WHERE key = 'OVERWRITE'"
check "value damaged" 0 $?

"$ovra" --data-dir r --address 127.0.0.3 serve --accept all --name Receiver --storage "$work/r-in" \
  < /dev/null > r.log 2>&1 &
receiver=$!
pids+=($receiver)
wait_for "FILE TRANSFER SERVER: OK" r.log || { bad "receiver did not start"; cat r.log; exit 1; }

printf 'same' > same.txt
for round in 1 2 3; do
  "$ovra" --data-dir s --address 127.0.0.2 send --to 127.0.0.3 same.txt > "send$round.out" 2>&1
  check "send $round exits 0" 0 $?
  contains "send $round finished" "FINISHED" "send$round.out"
done

kill -0 "$receiver" 2>/dev/null && ok "receiver still running" || { bad "receiver stopped"; cat r.log; }
check "the first keeps its name" "same" "$(cat r-in/same.txt 2>/dev/null)"
check "later ones get unique names" 2 "$(ls r-in | grep -cE '^same_[A-Za-z0-9]{6}\.txt$')"
check "damage reported once" 1 "$(grep -c 'USER_DATA: Setting "OVERWRITE"' r/telemetry/log.clog)"
if grep -q "terminate called" r.log; then bad "receiver threw"; else ok "nothing thrown"; fi
# Another process reads the default as well (and reports for itself).
check "command line reads the default" false "$("$ovra" --data-dir r settings get OVERWRITE)"

exit $fail
