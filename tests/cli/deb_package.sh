#!/usr/bin/env bash
# The Debian package built with CPack holds an ovra that runs from any folder: unpacked into a
# scratch root, it prints its version and serves with the assets it finds beside its prefix.
set -u
source "$(dirname "$0")/../support/cli_helpers.sh"
build="${OVRA_BUILD_DIR:?}"

(cd "$build" && cpack -G DEB -B "$work/package" > "$work/cpack.log" 2>&1)
check "cpack builds the package" 0 $?
deb=$(ls "$work"/package/ovra_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || { bad "no .deb made"; cat "$work/cpack.log"; exit $fail; }
dpkg-deb -x "$deb" root
check "unpacks" 0 $?
for f in usr/bin/ovra usr/bin/ovra-window usr/share/applications/ovra.desktop usr/share/icons/hicolor/scalable/apps/ovra.svg \
  usr/share/metainfo/org.example.Ovra.metainfo.xml usr/lib/systemd/user/ovra-receiver.service \
  usr/share/ovra/assets/deployment.conf usr/share/ovra/assets/certs/cert.aes; do
  [ -e "root/$f" ] && ok "holds /$f" || bad "holds /$f"
done
dpkg-deb -f "$deb" Depends | grep -q 'qml6-module-qtquick' && ok "depends on Qt's QML modules" || bad "Depends"

cd /
"$work/root/usr/bin/ovra" --version > "$work/version.out" 2>&1
check "--version runs from another folder" 0 $?
contains "prints its version" "ovra " "$work/version.out"
# serve needs the TLS assets: found through share/ovra/assets of the unpacked prefix.
"$work/root/usr/bin/ovra" --data-dir "$work/d" --address 127.0.0.3 serve --accept trusted \
  --storage "$work/in" > "$work/serve.log" 2>&1 &
pids+=($!)
wait_for "FILE TRANSFER SERVER: OK" "$work/serve.log" && ok "serves with the installed assets" \
  || { bad "serves with the installed assets"; cat "$work/serve.log"; }
exit $fail
