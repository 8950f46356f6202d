#!/usr/bin/env bash
# Two headless instances on 127.0.0.2 and 127.0.0.3, as a user would run them: files, texts,
# curl as a sender, a declining user, a trusted sender, and a peer with another certificate.
set -u
source "$(dirname "$0")/../support/cli_helpers.sh"

# serve NAME DIR ADDRESS POLICY [stdin]: starts an instance and waits until it receives.
serve() {
  local name=$1 dir=$2 address=$3 policy=$4 input=${5:-/dev/null}
  "$ovra" --data-dir "$dir" --address "$address" serve --accept "$policy" --name "$name" \
    --storage "$work/$dir-in" < "$input" > "$dir.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    grep -q "FILE TRANSFER SERVER: OK" "$dir.log" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "instance $name did not start:"; cat "$dir.log"; return 1
}
stop_last() { local pid=${pids[-1]}; kill -INT "$pid"; wait "$pid"; unset 'pids[-1]'; }

head -c 0 /dev/null > empty.txt
printf 'grüße' > "Ünïcødé 名前.txt"
head -c $((64 * 1024 * 1024)) /dev/urandom > big.bin

# 1. Three files: OK, OK, FINISHED, stored byte for byte, recorded.
serve Receiver r 127.0.0.3 all || exit 1
"$ovra" --data-dir s --address 127.0.0.2 send --to 127.0.0.3 empty.txt "Ünïcødé 名前.txt" big.bin > send.out 2>&1
check "send exits 0" 0 $?
contains "send reports FINISHED" "FINISHED" send.out
for f in empty.txt "Ünïcødé 名前.txt" big.bin; do
  cmp -s "$f" "r-in/$f" && ok "identical: $f" || bad "identical: $f"
done
contains "request line" 'for 3 files: accepted' r.log
# The sender was started with --address 127.0.0.2: the receiver sees it there, not at 127.0.0.1.
contains "request comes from the sender's pinned address" '(127.0.0.2) for 3 files: accepted' r.log
contains "batch line" "batch finished: 3 files" r.log
check "history holds three" 3 "$("$ovra" --data-dir r history --json | grep -o '"timestamp"' | wc -l)"
contains "analytics counts the batch" "\"bytes\":$((64 * 1024 * 1024 + 7)),\"files\":3" r/telemetry/analytics.clog

# 2. A text arrives as the text dialog would show it.
"$ovra" --data-dir s --address 127.0.0.2 text --to 127.0.0.3 "hello there" > text.out 2>&1
check "text exits 0" 0 $?
for _ in $(seq 50); do grep -q "text from" r.log && break; sleep 0.1; done
contains "text shown with its sender" ': hello there' r.log

# 3. curl as a sender: refused before a grant, stored after one.
printf 'abc' > c.txt
code=$(curl -sk -o /dev/null -w '%{http_code}' -X POST --data-binary @c.txt \
  -H 'header: c.txt | 3 | 1 | 3 | curl01' https://127.0.0.3:9091/)
check "ungranted upload gets 403" 403 "$code"
[ ! -e r-in/c.txt ] && ok "nothing stored before a grant" || bad "stored without grant"
grant() {
  curl -s -X POST -H 'header: Curl // 0f8fad5b-d9cb-469f-a165-70867728950e' --data 1 http://127.0.0.3:9094/
}
check "permission granted" true "$(grant)"
answer=$(curl -sk -X POST --data-binary @c.txt -H 'header: c.txt | 3 | 1 | 3 | curl01' https://127.0.0.3:9091/)
check "granted upload finishes" FINISHED "$answer"
cmp -s c.txt r-in/c.txt && ok "curl upload stored" || bad "curl upload stored"

# 4. A granted request without "header" is logged, and the next request is still served.
grant > /dev/null
curl -sk -o /dev/null -X POST --data-binary @c.txt https://127.0.0.3:9091/
contains "missing header logged" "FILE_TRANSFER_HOST" r/telemetry/log.clog
grant > /dev/null
answer=$(curl -sk -X POST --data-binary @c.txt -H 'header: d.txt | 3 | 1 | 3' https://127.0.0.3:9091/)
check "next request served" FINISHED "$answer"

# 5. Malformed permission requests get 400 and "false".
check "permission without header" "400 false" \
  "$(curl -s -w ' %{http_code}' -X POST --data 1 http://127.0.0.3:9094/ | awk '{print $2, $1}')"
stop_last

# 6. A user who answers "n" declines; the sender says so and exits 1.
mkfifo answers
exec 7<> answers # read-write: opening it does not wait for the other end
serve Asker a 127.0.0.4 ask answers || exit 1
"$ovra" --data-dir s --address 127.0.0.2 send --to 127.0.0.4 c.txt > declined.out 2>&1 &
sender=$!
for _ in $(seq 100); do grep -q "wants to send you 1 file." a.log && break; sleep 0.1; done
contains "request sentence asked" "wants to send you 1 file." a.log
echo n >&7
wait $sender
check "declined send exits 1" 1 $?
contains "sender told" "Receiver declined." declined.out
exec 7>&-
stop_last

# 7. A trusted sender is accepted without a prompt (stdin closed: nobody could answer).
sender_id=$("$ovra" --data-dir s settings get id)
"$ovra" --data-dir t settings set trusted "{\"$sender_id\":\"Sender\"}"
serve Truster t 127.0.0.5 ask || exit 1
"$ovra" --data-dir s --address 127.0.0.2 send --to 127.0.0.5 c.txt > trusted.out 2>&1
check "trusted send exits 0" 0 $?
if grep -q "wants to send you" t.log; then bad "trusted sender was asked"; else ok "no prompt for trusted"; fi
stop_last

# 8. A peer presenting another certificate gets no file bytes.
mkdir -p other-assets/certs
cp "${OVRA_ASSETS_SOURCE:?}/deployment.conf" other-assets/
OVRA_AESCRYPT="${OVRA_AESCRYPT:?}" bash "${OVRA_TOOLS:?}/generate-deployment.sh" --assets "$work/other-assets" > gen.log 2>&1 || { echo "generation failed:"; cat gen.log; }
OVRA_ASSETS_DIR="$work/other-assets" serve Impostor i 127.0.0.6 all || exit 1
"$ovra" --data-dir s --address 127.0.0.2 send --to 127.0.0.6 big.bin > impostor.out 2>&1
check "send to another certificate exits 1" 1 $?
contains "sender told" "Transfer failed." impostor.out
check "impostor got no file" "" "$(ls i-in)"
stop_last

exit $fail
