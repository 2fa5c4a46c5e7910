# Sourced by the project's scripts: the environment our programs need.

# Firebird keeps its lock files in /tmp/firebird; once the server package is
# installed that directory belongs to the firebird group and an ordinary user
# may not write it. Embedded mode then fails to attach, so use a private one.
if [ -z "${FIREBIRD_LOCK:-}" ]; then
  if ! { [ -d /tmp/firebird ] && [ -w /tmp/firebird ]; } && ! { [ ! -e /tmp/firebird ] && [ -w /tmp ]; }; then
    export FIREBIRD_LOCK="${XDG_RUNTIME_DIR:-/tmp}/firebird-$(id -u)"
    mkdir -p "$FIREBIRD_LOCK"
  fi
fi
