#!/usr/bin/env bash
# An ungranted host at 127.0.0.5 tries to take every slot of a receiver on 127.0.0.3: idle TLS
# connections on the receiver and speed ports, requests trickled a byte at a time to the
# permission port, and unanswered requests to a receiver that asks its user. A real sender on
# 127.0.0.2 must still get through. Then a burst of speed probes from many addresses must not
# leave the receiver holding hundreds of megabytes.
set -u
source "$(dirname "$0")/../support/cli_helpers.sh"
hostile=("${OVRA_SOURCE_DIR:?}/tests/support/hostile_peers.py")

serve() { # serve NAME DIR ADDRESS POLICY [stdin]
  local name=$1 dir=$2 address=$3 policy=$4 input=${5:-/dev/null}
  "$ovra" --data-dir "$dir" --address "$address" serve --accept "$policy" --name "$name" \
    --storage "$work/$dir-in" < "$input" > "$dir.log" 2>&1 &
  pids+=($!)
  wait_for "FILE TRANSFER SERVER: OK" "$dir.log" && wait_for "SPEEDOMETER SERVER: OK" "$dir.log" && return 0
  echo "instance $name did not start:"; cat "$dir.log"; return 1
}
# hostile NAME ARGS...: runs a hostile peer in the background; its PID lands in $last.
hostile() {
  local name=$1; shift
  python3 "${hostile[@]}" "$@" > "$name.out" 2>&1 &
  last=$!
}
stop() { kill "$1" 2>/dev/null; wait "$1" 2>/dev/null; }
# send_ok WHAT DIR TO FILE: a real send from 127.0.0.2 that must finish (the sender's own
# time-outs are 15 s; 60 s only bounds a hang).
send_ok() {
  timeout 60 "$ovra" --data-dir "$2" --address 127.0.0.2 send --to "$3" "$4" > "$2.out" 2>&1
  check "$1" 0 $?
}
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status"; }

printf 'hello' > a.txt
serve Receiver r 127.0.0.3 all || exit 1
receiver=${pids[-1]}

# 1. Eighty idle TLS connections on each of the receiver and speed ports.
hostile idle-transfer idle-tls 127.0.0.3 9091 127.0.0.5 80 90; idle_transfer=$last
hostile idle-speed idle-tls 127.0.0.3 9092 127.0.0.5 80 90; idle_speed=$last
wait_for "idle-tls:" idle-transfer.out 600 && wait_for "idle-tls:" idle-speed.out 600
cat idle-transfer.out idle-speed.out
send_ok "send beside 160 idle connections" s1 127.0.0.3 a.txt
cmp -s a.txt r-in/a.txt && ok "file stored beside idle connections" || bad "file stored beside idle connections"
stop "$idle_transfer"; stop "$idle_speed"

# 2. Forty connections trickling a request to the permission port, a byte every 5 s.
rm -f r-in/a.txt
hostile trickle trickle 127.0.0.3 9094 127.0.0.5 40 5 90; trickle=$last
sleep 2
send_ok "send beside 40 trickling requests" s2 127.0.0.3 a.txt
cmp -s a.txt r-in/a.txt && ok "file stored beside trickling requests" || bad "file stored beside trickling requests"
stop "$trickle"

# 3. Forty unanswered requests to a receiver that asks; a trusted sender is still accepted.
mkfifo answers
exec 7<> answers # held open and never written: every question stays unanswered
sender_id=5b1f9a3e-0c4d-4c1e-9a57-2f1d3c4b5a69
"$ovra" --data-dir s3 settings set id "$sender_id" > /dev/null
"$ovra" --data-dir s3 settings set name Sender > /dev/null
"$ovra" --data-dir q settings set trusted "{\"$sender_id\":\"Sender\"}"
serve Asker q 127.0.0.4 ask answers || exit 1
hostile ask ask 127.0.0.4 9094 127.0.0.5 40 90; ask=$last
wait_for "wants to send you" q.log 100 || bad "no question asked"
send_ok "trusted send beside 40 unanswered requests" s3 127.0.0.4 a.txt
cmp -s a.txt q-in/a.txt && ok "file stored beside unanswered requests" || bad "file stored beside unanswered requests"
stop "$ask"
exec 7>&-

# 4. Two hundred speed probes at once, each from its own address: memory stays bounded while
# they wait and is given back afterwards.
before=$(rss_kib "$receiver")
hostile probes probes 127.0.0.3 9092 200 5000000; probes=$last
peak=$before
while kill -0 "$probes" 2>/dev/null; do
  now=$(rss_kib "$receiver"); [ "$now" -gt "$peak" ] && peak=$now
  sleep 0.2
done
wait "$probes"
cat probes.out
sleep 3
after=$(rss_kib "$receiver")
echo "receiver RSS: before $((before / 1024)) MiB, peak $((peak / 1024)) MiB, after $((after / 1024)) MiB"
grep -q "probes: [1-9]" probes.out && ok "probes answered" || bad "no probe answered"
[ $((peak - before)) -lt $((224 * 1024)) ] && ok "peak growth under 224 MiB" || bad "peak grew by $(((peak - before) / 1024)) MiB"
[ $((after - before)) -lt $((32 * 1024)) ] && ok "growth after the burst under 32 MiB" || bad "kept $(((after - before) / 1024)) MiB after the burst"
send_ok "send after the burst" s4 127.0.0.3 a.txt

exit $fail
