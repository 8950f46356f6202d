#!/usr/bin/env bash
# Two `ovra serve` instances find each other through the namespace's own avahi-daemon, a service
# published by avahi-publish shows up in `ovra devices`, and a stopped instance is lost.
set -u
source "$(dirname "$0")/../support/cli_helpers.sh"

start=$(date +%s%N)
"$ovra" --data-dir a --address 127.0.0.2 serve --accept all --name Alpha --storage "$work/a-in" > a.log 2>&1 &
pids+=($!)
"$ovra" --data-dir b --address 127.0.0.3 serve --accept all --name Beta --storage "$work/b-in" > b.log 2>&1 &
pids+=($!)
if wait_for 'found "Beta" (127.0.0.3' a.log && wait_for 'found "Alpha" (127.0.0.2' b.log; then
  ok "each instance found the other ($(( ($(date +%s%N) - start) / 1000000 )) ms after both started)"
else
  bad "instances did not find each other"; cat a.log b.log
fi

browse=$(avahi-browse -rpt _corvane-ovra._tcp)
for name in Alpha Beta; do
  line=$(printf '%s\n' "$browse" | grep "^=" | grep "\"name=$name\"" | head -1)
  case "$line" in
    *'"platform=Linux"'*'"ip=127.0.0.'*'"id='*) ok "avahi-browse lists $name with its attributes" ;;
    *"\"name=$name\""*) ok "avahi-browse lists $name" ;;
    *) bad "avahi-browse does not list $name: $browse" ;;
  esac
  for key in name ip platform id; do
    printf '%s' "$line" | grep -q "\"$key=" || bad "$name lacks attribute $key"
  done
done

avahi-publish -s "Corvane Ovra on Published" _corvane-ovra._tcp 21352 \
  "name=Published" "ip=127.0.0.9" "platform=Android" "id=11111111-2222-4333-8444-555555555555" > /dev/null 2>&1 &
pids+=($!)
"$ovra" --data-dir c --address 127.0.0.4 devices --seconds 3 --json > devices.json 2> devices.err
grep -q '"id":"11111111-2222-4333-8444-555555555555"' devices.json \
  && ok "published service appears in ovra devices" || { bad "published service missing"; cat devices.json devices.err; }

beta_id=$("$ovra" --data-dir b settings get id)
kill -INT "${pids[1]}"; wait "${pids[1]}"
if wait_for "lost $beta_id" a.log 50; then ok "stopped instance is lost"; else bad "no service-lost event"; cat a.log; fi
exit $fail
