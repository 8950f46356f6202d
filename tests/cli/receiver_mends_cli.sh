#!/usr/bin/env bash
# Receiver and command-line behaviour around the edges: temporary part files, peer-chosen text
# on the terminal, a simulated phone receiving pictures, and a busy receiver.
set -u
source "$(dirname "$0")/../support/cli_helpers.sh"

# serve NAME DIR ADDRESS [extra options before the command]: starts an instance accepting all.
serve() {
  local name=$1 dir=$2 address=$3; shift 3
  "$ovra" --data-dir "$dir" --address "$address" "$@" serve --accept all --name "$name" \
    --storage "$work/$dir-in" < /dev/null > "$dir.log" 2>&1 &
  pids+=($!)
  wait_for "FILE TRANSFER SERVER: OK" "$dir.log" || { echo "instance $name did not start:"; cat "$dir.log"; return 1; }
}
stop_last() { local pid=${pids[-1]}; kill -INT "$pid"; wait "$pid"; unset 'pids[-1]'; }
send() { "$ovra" --data-dir s --address 127.0.0.2 send --to "$@"; }

# 1. Part files: a killed receiver's leftover of our naming goes at start; anything else stays.
mkdir -p r-in
printf 'left' > r-in/.ovrapart-AbCdEf123456
printf 'mine' > r-in/.ovrapart-notours
printf 'older' > "r-in/.keep.txt.ovrapart"
serve Receiver r 127.0.0.3 || exit 1
[ ! -e r-in/.ovrapart-AbCdEf123456 ] && ok "stale part file removed" || bad "stale part file kept"
check "other hidden file kept" mine "$(cat r-in/.ovrapart-notours)"

# Receiving keep.txt must not touch an earlier file named like the old temporary name.
printf 'new' > keep.txt
send 127.0.0.3 keep.txt > keep.out 2>&1
check "keep.txt sent" 0 $?
check "earlier file untouched" older "$(cat r-in/.keep.txt.ovrapart)"
check "keep.txt stored" new "$(cat r-in/keep.txt)"

# A name of 250 bytes (the file system takes 255) is received under that name.
long=$(printf 'n%.0s' $(seq 246)).txt
printf 'long' > "$long"
send 127.0.0.3 "$long" > long.out 2>&1
check "long name sent" 0 $?
check "long name stored" long "$(cat "r-in/$long" 2>/dev/null)"
check "no part file left" "" "$(ls -A r-in | grep -E '^\.ovrapart-[A-Za-z0-9]{12}$')"

# 2. Peer-chosen text reaches the terminal escaped: the sender's name (ESC, U+202E, the C1
# control U+009B) and a file name.
"$ovra" --data-dir s settings set name $'Evil\e[31m\xe2\x80\xaeName\xc2\x9b' > /dev/null
check "sender renamed" 0 $?
odd=$'bad\xc2\x9bname\xe2\x81\xa6.txt'  # U+009B and U+2066 in a file name (HTTP headers take no C0)
printf 'x' > "$odd"
send 127.0.0.3 "$odd" > bad.out 2>&1
check "odd name sent" 0 $?
# The C0 escape may already be replaced before it reaches the terminal; what arrives is escaped.
contains "name escaped" '[31m\u202eName\x9b" (' r.log
contains "file name escaped" 'bad\x9bname\u2066.txt' r.log
if LC_ALL=C grep -q $'\e\|\xe2\x80\xae\|\xc2\x9b\|\xe2\x81\xa6' r.log; then
  bad "raw control or direction characters on the terminal"; cat -v r.log
else
  ok "no raw control or direction characters"
fi
"$ovra" --data-dir s settings set name Sender > /dev/null
stop_last

# 3. A simulated phone stores pictures in its own temporary folder, made by the receiver.
serve Phone p 127.0.0.4 --platform Android || exit 1
printf 'jpeg' > photo.jpg
send 127.0.0.4 photo.jpg > photo.out 2>&1
check "picture sent to the phone" 0 $?
check "picture stored in the phone's folder" jpeg "$(cat p/tmp/files/photo.jpg 2>/dev/null)"
if grep -q "Cannot write" p/telemetry/log.clog 2>/dev/null; then bad "phone failed to write"; cat p/telemetry/log.clog; else ok "no write failure"; fi
stop_last

# 4. A receiver in the middle of a batch answers BUSY; the sender says so and exits 1.
serve Busy b 127.0.0.5 || exit 1
check "grant for curl" true "$(curl -s -X POST -H 'header: Curl // 0f8fad5b-d9cb-469f-a165-70867728950e' --data 2 http://127.0.0.5:9094/)"
answer=$(curl -sk -X POST --data-binary 'abc' -H 'header: one.txt | 6 | 2 | 3' https://127.0.0.5:9091/)
check "first of two files" OK "$answer"
send 127.0.0.5 keep.txt > busy.out 2>&1
check "busy send exits 1" 1 $?
contains "sender told busy" "Receiver is busy." busy.out
if grep -q "Receiver declined." busy.out; then bad "busy told as declined"; else ok "not told as declined"; fi
stop_last

exit $fail
