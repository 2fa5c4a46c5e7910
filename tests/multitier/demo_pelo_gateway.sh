#!/usr/bin/env bash
# The module's lists on the demo data, once straight on the database files and
# once through qtv-webserver: the two runs must print the same thing, byte for
# byte. The gateway runs as a separate program here (the demo's files are
# embedded, so it is started after the direct run has let go of them) and is
# stopped by the process id this script recorded.
set -euo pipefail
demo_bin=$1 cli_bin=$2 gateway_bin=$3 dir=$4
rm -rf "$dir" && mkdir -p "$dir"
"$demo_bin" "$dir/demo" --loads 3 >/dev/null
export QTV_HOST_DIR="$dir/demo" QTV_PASSWORD=masterkey

listas() {
  local carga
  carga=$("$cli_bin" carregamentos --status PREST --de 01/01/2000 --ate 31/12/2099 --csv | sed -n 2p | cut -d';' -f1)
  test -n "$carga"
  for c in "carregamentos --status PREST --de 01/01/2000 --ate 31/12/2099" \
           "carregamentos --status BAIXADO --de 01/01/2000 --ate 31/12/2099" \
           "saldos $carga" "distribuicao $carga" "lancamentos $carga" "prazos $carga" \
           "prazos-docs $carga" "comissoes $carga --status PREST"; do
    echo "## $c"
    # shellcheck disable=SC2086
    "$cli_bin" $c --csv
  done
}

listas >"$dir/direto.txt"

gateway_pid=""
parar() { if [ -n "$gateway_pid" ]; then kill -TERM "$gateway_pid" 2>/dev/null || true; wait "$gateway_pid" 2>/dev/null || true; fi; }
trap parar EXIT
"$gateway_bin" --listen 127.0.0.1:0 --trust-local-users --memo-root "$dir/memos" 2>"$dir/gateway.log" &
gateway_pid=$!
porta=""
for _ in $(seq 1 100); do
  porta=$(sed -n 's/.*escutando em http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$dir/gateway.log" | head -1)
  [ -n "$porta" ] && break
  sleep 0.05
done
test -n "$porta" || { echo "the gateway did not start:" >&2; cat "$dir/gateway.log" >&2; exit 1; }

printf 'WebServerActive=true\nURLBase=http://127.0.0.1:%s\n' "$porta" >>"$dir/demo/QTV.ini"
listas >"$dir/gateway.txt"

diff -u "$dir/direto.txt" "$dir/gateway.txt"
# The second run really went through the gateway, and nothing failed there.
pedidos=$(grep -c 'POST /iqtvwebserver.dll/sql -> 200' "$dir/gateway.log")
test "$pedidos" -ge 8
if grep -q -- '-> [45]' "$dir/gateway.log"; then
  echo "the gateway refused or failed a request:" >&2; cat "$dir/gateway.log" >&2; exit 1
fi
echo "1 passed, 0 failed ($pedidos requests through the gateway)"
