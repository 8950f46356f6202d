#!/usr/bin/env bash
# A window stopped by SIGTERM closes like a closed window: exit 0, its servers gone (another
# instance can take the same address and ports at once).
source "$(dirname "$0")/../support/cli_helpers.sh"
export QT_QPA_PLATFORM=offscreen

"$ovra" --data-dir win settings set name "Window" > /dev/null
"$ovra" --data-dir win settings set storage_path "$work/win-in" > /dev/null
"$ovra" --data-dir win settings set SETUP_COMPLETE true > /dev/null

"$ovra" --data-dir win --address 127.0.0.3 > win.log 2>&1 &
win=$!
if wait_for "FILE TRANSFER SERVER: OK" win.log 300; then ok "the window starts its servers"; else bad "the window did not start its servers"; cat win.log; fi
kill -TERM "$win"
rc=0
wait "$win" || rc=$?
check "SIGTERM ends the window with exit code 0" 0 "$rc"

"$ovra" --data-dir serve --address 127.0.0.3 serve --accept all --storage "$work/in" > serve.log 2>&1 &
pids+=($!)
if wait_for "FILE TRANSFER SERVER: OK" serve.log 100; then ok "the ports are free again"; else bad "the ports stayed taken"; cat serve.log; fi
exit $fail
