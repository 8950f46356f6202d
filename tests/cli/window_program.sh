#!/usr/bin/env bash
# The commands run in `ovra`, which links no GUI library so that they start fast; a run without
# a command becomes the window program next to it. Without that program the commands still run
# and the window says what is missing.
set -u
source "$(dirname "$0")/../support/cli_helpers.sh"

gui_libraries=$(ldd "$ovra" | grep -cE 'libQt6(Gui|Qml|Quick|Multimedia)|libX11|libGL')
check "ovra links no GUI library" 0 "$gui_libraries"
[ -x "$(dirname "$ovra")/ovra-window" ] && ok "ovra-window is beside ovra" || bad "no ovra-window beside ovra"

mkdir alone
cp "$ovra" alone/ovra
alone/ovra --version > version.txt 2>&1
check "a command runs without the window program" 0 $?
contains "and prints its version" "ovra " version.txt
env QT_QPA_PLATFORM=offscreen alone/ovra --data-dir d --address 127.0.0.2 > out.txt 2> err.txt
check "the window without its program exits 1" 1 $?
contains "and names what is missing" "ovra-window" err.txt
exit $fail
