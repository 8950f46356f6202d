#!/usr/bin/env bash
# Makes a deployment's TLS identity: a self-signed certificate and a pass-phrase-encrypted
# private key, both shipped as AES Crypt files (assets/certs/cert.aes, assets/certs/key.aes),
# and writes the new pass phrase and the two MD5 digests into assets/deployment.conf.
# An empty QR cipher key or IV in that file is filled with fresh random values; everything
# else in it is left as it is.
#
#   tools/generate-deployment.sh [--aescrypt PATH] [--assets DIR] [--days N]
#
# --aescrypt  the ovra-aescrypt tool (default: build/tools/ovra-aescrypt, or $OVRA_AESCRYPT)
# --assets    the assets folder to write into (default: the repository's assets/)
# --days      certificate validity in days (default: 36500)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
aescrypt="${OVRA_AESCRYPT:-$root/build/tools/ovra-aescrypt}"
assets="$root/assets"
days=36500

while [ $# -gt 0 ]; do
  case "$1" in
    --aescrypt) aescrypt="$2"; shift 2 ;;
    --assets) assets="$2"; shift 2 ;;
    --days) days="$2"; shift 2 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

[ -x "$aescrypt" ] || { echo "ovra-aescrypt not found at $aescrypt (build target ovra-aescrypt)" >&2; exit 1; }
[[ "$days" =~ ^[0-9]+$ ]] || { echo "--days needs a number" >&2; exit 2; }
conf="$assets/deployment.conf"
[ -f "$conf" ] || { echo "$conf is missing; start from the repository's template" >&2; exit 1; }

umask 077
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# random_text LENGTH CLASS: uniformly random characters of a tr class, from the openssl generator.
random_text() {
  local length="$1" class="$2" text="" attempt
  for attempt in 1 2 3 4 5 6 7 8; do
    text+="$(openssl rand -base64 $((length * 4)) | tr -dc "$class")"
    if [ "${#text}" -ge "$length" ]; then
      printf '%s' "${text:0:$length}"
      return 0
    fi
  done
  echo "could not gather random characters" >&2
  return 1
}

# ini_get GROUP KEY: the value of KEY in [GROUP], empty when absent.
ini_get() {
  awk -v group="$1" -v key="$2" '
    /^[ \t]*\[/ { line = $0; gsub(/^[ \t]*\[[ \t]*|[ \t]*\][ \t]*$/, "", line); current = line; next }
    current == group && index($0, "=") {
      k = substr($0, 1, index($0, "=") - 1); gsub(/^[ \t]+|[ \t]+$/, "", k)
      if (k == key) { v = substr($0, index($0, "=") + 1); gsub(/^[ \t]+|[ \t]+$/, "", v); value = v }
    }
    END { printf "%s", value }' "$conf"
}

# ini_set GROUP KEY VALUE: replaces the key's line in [GROUP], adds it (and the group) if absent.
# Values here are letters and digits only, so no quoting is needed.
ini_set() {
  awk -v group="$1" -v key="$2" -v value="$3" '
    function flush() { if (current == group && !done) { print key " = " value; done = 1 } }
    /^[ \t]*\[/ {
      flush()
      line = $0; gsub(/^[ \t]*\[[ \t]*|[ \t]*\][ \t]*$/, "", line); current = line
      print; next
    }
    current == group && index($0, "=") {
      k = substr($0, 1, index($0, "=") - 1); gsub(/^[ \t]+|[ \t]+$/, "", k)
      if (k == key) { if (!done) { print key " = " value; done = 1 }; next }
    }
    { print }
    END { if (current == group) flush(); else if (!done) { print ""; print "[" group "]"; print key " = " value } }
  ' "$conf" > "$work/conf.new"
  cat "$work/conf.new" > "$conf"
}

passphrase="$(random_text 15 'A-Za-z0-9')"
export OVRA_TLS_PASSPHRASE="$passphrase"

# P-256 keeps handshakes cheap; the PEM key is PKCS #8, AES-256-CBC encrypted with the pass phrase.
openssl genpkey -algorithm EC -pkeyopt ec_paramgen_curve:P-256 \
  -aes-256-cbc -pass env:OVRA_TLS_PASSPHRASE -out "$work/key.pem" 2>/dev/null
# Every instance presents this one certificate, so peers pin it rather than match names; the
# loopback entries make it verifiable by name on the device itself.
openssl req -new -x509 -key "$work/key.pem" -passin env:OVRA_TLS_PASSPHRASE \
  -days "$days" -sha256 -subj "/O=Corvane/CN=Ovra" \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1" \
  -addext "basicConstraints=critical,CA:FALSE" \
  -addext "keyUsage=critical,digitalSignature,keyEncipherment" \
  -addext "extendedKeyUsage=serverAuth" \
  -out "$work/cert.pem"

mkdir -p "$assets/certs"
for name in cert key; do
  OVRA_AESCRYPT_PASSPHRASE="$passphrase" "$aescrypt" encrypt "$work/$name.pem" "$work/$name.aes"
  # Read back with the application's own reader before anything is replaced.
  OVRA_AESCRYPT_PASSPHRASE="$passphrase" "$aescrypt" decrypt "$work/$name.aes" "$work/$name.check"
  cmp -s "$work/$name.pem" "$work/$name.check" || { echo "$name.aes does not decrypt to its source" >&2; exit 1; }
done

cert_md5="$(md5sum "$work/cert.pem" | cut -d' ' -f1)"
key_md5="$(md5sum "$work/key.pem" | cut -d' ' -f1)"

# Shipped files are readable by whoever packages them; the secret is the pass phrase.
install -m 0644 "$work/cert.aes" "$assets/certs/cert.aes"
install -m 0644 "$work/key.aes" "$assets/certs/key.aes"
ini_set tls passphrase "$passphrase"
ini_set tls cert_md5 "$cert_md5"
ini_set tls key_md5 "$key_md5"
[ -n "$(ini_get qr_cipher key)" ] || ini_set qr_cipher key "$(random_text 32 'a-z0-9')"
[ -n "$(ini_get qr_cipher iv)" ] || ini_set qr_cipher iv "$(random_text 16 'a-z0-9')"

echo "Wrote $assets/certs/cert.aes, $assets/certs/key.aes and the [tls] values of $conf"
openssl x509 -in "$work/cert.pem" -noout -subject -enddate -fingerprint -sha256
