#!/usr/bin/env bash
# A receiver whose storage folder runs out of space: the file fails with the designed failure
# (the sender is told ERROR, the receiver logs the reason), no part file is left, and the
# receiver goes on serving. The folder is a 1 MiB tmpfs in a private mount namespace.
set -u
if [ "${OVRA_IN_MOUNTNS:-}" != "1" ]; then
  exec unshare --mount env OVRA_IN_MOUNTNS=1 bash "$0" "$@"
fi
source "$(dirname "$0")/../support/cli_helpers.sh"

mkdir -p small-in
mount -t tmpfs -o size=1m tmpfs small-in || { echo "cannot mount a tmpfs here"; exit 1; }
cleanup_mount() { umount small-in 2>/dev/null; cleanup; }
trap cleanup_mount EXIT

"$ovra" --data-dir r --address 127.0.0.3 serve --accept all --name Receiver --storage "$work/small-in" \
  < /dev/null > r.log 2>&1 &
pids+=($!)
wait_for "FILE TRANSFER SERVER: OK" r.log || { echo "the receiver did not start:"; cat r.log; exit 1; }
send() { "$ovra" --data-dir s --address 127.0.0.2 send --to 127.0.0.3 "$@"; }

head -c 4000000 /dev/zero > big.bin
send big.bin > big.out 2>&1
check "sending into a full disk fails" 1 $?
wait_for "FILE_TRANSFER_HOST" r/telemetry/log.clog 50
contains "the reason is logged" "No space left on device" r/telemetry/log.clog
check "nothing is left in the folder" "" "$(ls -A small-in)"

printf 'fits' > small.txt
send small.txt > small.out 2>&1
check "the receiver goes on serving" 0 $?
check "the small file is stored" fits "$(cat small-in/small.txt 2>/dev/null)"
check "only the stored file is there" small.txt "$(ls -A small-in)"
exit $fail
