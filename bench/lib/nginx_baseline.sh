# The baseline every benchmark compares against: nginx taking HTTPS PUTs into a tmpfs folder.
# Source it, then: start_nginx_baseline WORK ADDRESS   (sets nginx_pid; serves https://ADDRESS:8443/,
# files land in WORK/www; WORK/cert.pem is the certificate to trust).
start_nginx_baseline() {
  local work=$1 address=$2
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=bench \
    -addext "subjectAltName=IP:$address" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
  mkdir -p "$work/www" "$work/body"
  # nginx workers drop to an unprivileged user.
  chmod 755 "$work"
  chmod 777 "$work/www" "$work/body"
  cat > "$work/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx.pid;
error_log $work/error.log;
events {}
http {
  access_log off;
  client_body_temp_path $work/body;
  client_max_body_size 0;
  server {
    listen $address:8443 ssl;
    ssl_certificate $work/cert.pem;
    ssl_certificate_key $work/key.pem;
    location / { root $work/www; dav_methods PUT; }
  }
}
CONF
  nginx -c "$work/nginx.conf" -p "$work" &
  nginx_pid=$!
  for _ in $(seq 50); do
    curl -s --cacert "$work/cert.pem" "https://$address:8443/" -o /dev/null && return 0
    sleep 0.1
  done
  echo "nginx did not start" >&2
  return 1
}
