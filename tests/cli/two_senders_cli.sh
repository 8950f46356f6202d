#!/usr/bin/env bash
# Two senders on 127.0.0.2 and 127.0.0.4 start together towards one receiver on 127.0.0.3. The
# receiver takes one batch at a time: a sender exits 0 only when every one of its files is
# stored byte for byte; the other is told the receiver is busy, and can send right after.
set -u
source "$(dirname "$0")/../support/cli_helpers.sh"

"$ovra" --data-dir r --address 127.0.0.3 serve --accept all --name Receiver \
  --storage "$work/r-in" > r.log 2>&1 &
pids+=($!)
wait_for "FILE TRANSFER SERVER: OK" r.log || { echo "receiver did not start"; cat r.log; exit 1; }

for s in a b; do
  mkdir -p "$s-files"
  for i in 1 2 3; do head -c $((30 * 1000 * 1000)) /dev/urandom > "$s-files/$s$i.bin"; done
done

"$ovra" --data-dir a --address 127.0.0.2 send --to 127.0.0.3 a-files/a1.bin a-files/a2.bin a-files/a3.bin > a.out 2>&1 &
a=$!
"$ovra" --data-dir b --address 127.0.0.4 send --to 127.0.0.3 b-files/b1.bin b-files/b2.bin b-files/b3.bin > b.out 2>&1 &
b=$!
wait $a; a_code=$?
wait $b; b_code=$?

# intact SENDER: every file of that sender stored byte for byte.
intact() {
  for i in 1 2 3; do cmp -s "$1-files/$1$i.bin" "r-in/$1$i.bin" || return 1; done
}
winners=0
for s in a b; do
  code_var=${s}_code
  if [ "${!code_var}" -eq 0 ]; then
    winners=$((winners + 1))
    intact "$s" && ok "sender $s exited 0 with every file stored" || bad "sender $s exited 0 but a file is missing or differs"
  else
    contains "sender $s is told the receiver is busy" "Receiver is busy." "$s.out"
  fi
done
check "exactly one sender went first" 1 "$winners"

# The one told to wait sends right after.
for s in a b; do
  code_var=${s}_code
  [ "${!code_var}" -eq 0 ] && continue
  "$ovra" --data-dir "$s" --address "127.0.0.$([ "$s" = a ] && echo 2 || echo 4)" send --to 127.0.0.3 \
    "$s-files/${s}1.bin" "$s-files/${s}2.bin" "$s-files/${s}3.bin" > "$s-again.out" 2>&1
  check "sender $s succeeds right after" 0 $?
  intact "$s" && ok "sender $s's files stored" || bad "sender $s's files stored"
done
exit $fail
