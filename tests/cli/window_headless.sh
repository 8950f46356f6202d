#!/usr/bin/env bash
# Without any display (a headless server, an SSH session) the window says so in one line and
# names the headless commands, instead of the toolkit's plugin abort.
set -u
source "$(dirname "$0")/../support/cli_helpers.sh"

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$ovra" --data-dir d --address 127.0.0.2 \
  > out.txt 2> err.txt
check "exits 1" 1 $?
check "one line" 1 "$(wc -l < err.txt)"
contains "names ovra serve" "ovra serve" err.txt
contains "names ovra send" "ovra send" err.txt
check "nothing on standard output" 0 "$(wc -c < out.txt)"
exit $fail
