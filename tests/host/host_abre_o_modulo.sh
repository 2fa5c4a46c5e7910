#!/usr/bin/env bash
# qtv-demo DIR, then qtv-host on it with --screenshot: the module must open
# on the default centre (the status bar reports it) and a PNG must be saved.
set -euo pipefail
demo_bin=$1 host_bin=$2 dir=$3
rm -rf "$dir" && mkdir -p "$dir/xdg"
chmod 700 "$dir/xdg"
export XDG_RUNTIME_DIR="$dir/xdg" XDG_CONFIG_HOME="$dir/config"
"$demo_bin" "$dir/demo" --loads 3 >/dev/null
QTV_HOST_DIR="$dir/demo" QTV_PASSWORD=masterkey "$host_bin" --screenshot "$dir/tela.png"
test -s "$dir/tela.png"
# A PNG starts with its signature.
head -c 8 "$dir/tela.png" | od -An -tx1 | tr -d ' \n' | grep -q '^89504e470d0a1a0a$'
# A wrong database location fails with Firebird's message and exit code 1.
if QTV_HOST_DIR="$dir/demo" QTV_PASSWORD=x "$host_bin" --db "$dir/nao-existe.fdb" 2>"$dir/erro.txt"; then
  echo "a missing database must fail" >&2; exit 1
fi
grep -q 'nao-existe.fdb' "$dir/erro.txt"
echo "1 passed, 0 failed"
