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
# A damaged centre table, read for the default database: a message naming the
# file and exit code 1, never an abort. Cut short, and overwritten with noise.
cp "$dir/demo/TempData/seg07.data" "$dir/seg07.bom"
tamanho=$(stat -c %s "$dir/seg07.bom")
for dano in curto ruido; do
  case $dano in
    curto) head -c $((tamanho / 2)) "$dir/seg07.bom" > "$dir/demo/TempData/seg07.data" ;;
    ruido) cp "$dir/seg07.bom" "$dir/demo/TempData/seg07.data"
           printf 'xxxxxxxxxxxxxxxxxxxxxxxx' | dd of="$dir/demo/TempData/seg07.data" bs=1 seek=8 conv=notrunc 2>/dev/null ;;
  esac
  rc=0
  QTV_HOST_DIR="$dir/demo" QTV_PASSWORD=masterkey "$host_bin" 2>"$dir/erro.txt" || rc=$?
  if [ "$rc" -ne 1 ]; then echo "$dano: exit code $rc, expected 1" >&2; cat "$dir/erro.txt" >&2; exit 1; fi
  grep -q 'seg07.data' "$dir/erro.txt" || { echo "$dano: the message does not name the file" >&2; cat "$dir/erro.txt" >&2; exit 1; }
done
cp "$dir/seg07.bom" "$dir/demo/TempData/seg07.data"
echo "1 passed, 0 failed"
