#!/usr/bin/env bash
# The desktop entry and the AppStream metainfo pass their validators.
set -u
source "$(dirname "$0")/../support/cli_helpers.sh"
packaging="${OVRA_SOURCE_DIR:?}/packaging/linux"

desktop-file-validate "$packaging/ovra.desktop" > desktop.out 2>&1
check "ovra.desktop validates" 0 $?
cat desktop.out
grep -q '^Exec=ovra %F$' "$packaging/ovra.desktop" && ok "opens the files it is given" || bad "Exec line"
appstreamcli validate --no-net "$packaging/org.example.Ovra.metainfo.xml" > metainfo.out 2>&1
check "metainfo validates" 0 $?
cat metainfo.out
exit $fail
