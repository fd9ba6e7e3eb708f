#!/usr/bin/env bash
# Runs Tolvu against the replay server and the demo documents in data/demo/,
# on a profile of its own, so nothing leaves this machine.
#   scripts/demo.sh [BUILD_DIR]
#   DEMO_SERVICE=nws|acu|nwsapi|openmeteo   which service the demo profile selects (default nws when its documents exist;
#                          nwsapi is the live NWS service on its web API)
#   DEMO_LANG=FRA          the language code the demo services start in (default: none, built-in English)
#   DEMO_SECONDS=N         quit after N seconds (headless runs and screenshots)
#   DEMO_UPDATE_FOLDER=update  serve the demo update server's version notice and message of the day (default: quiet)
#   DEMO_WRAPPER=CMD       run the program under CMD (for example "gdb -batch -ex run -ex bt")
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
bin="$build/bin"
# The demo place is Washington: the clock reads as it does for a user there,
# so periods, tiles and times follow that day (TZ chosen by the caller wins).
export TZ="${TZ:-America/New_York}"
for exe in Tolvu replay-server; do
  if [ ! -x "$bin/$exe" ]; then
    echo "demo: $bin/$exe is missing; build first (make demo builds it)" >&2
    exit 1
  fi
done

# 8080 is the port the demo documents name; any free port works otherwise.
port="$(python3 - <<'PY'
import socket
def free(p):
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", p)); return s.getsockname()[1]
    except OSError:
        return None
    finally:
        s.close()
print(free(8080) or free(0))
PY
)"
# One server root for every service's documents, addressed to this server
# and moved to today's dates (scripts/demo_profile.py).
root="$build/demo-root"
python3 "$here/scripts/demo_profile.py" root "$here/data/demo" "$build/demo/radar" "$root" "127.0.0.1:$port"

base="http://127.0.0.1:$port"

service="${DEMO_SERVICE:-}"
if [ -z "$service" ]; then
  if [ -d "$here/data/demo/nws" ]; then service=nws; else service=acu; fi
fi

# A fresh demo profile each run, so the demo always starts the same way.
# Settings, cache and the old profile's place all lie inside it, so a user's own
# profile is never read, moved or written.
demo_root="$build/demo-profile"
export XDG_CONFIG_HOME="$demo_root/config" XDG_CACHE_HOME="$demo_root/cache" XDG_DATA_HOME="$demo_root/share"
profile="$XDG_CONFIG_HOME/Tolvu"
rm -rf "$demo_root"
mkdir -p "$profile"
python3 "$here/scripts/demo_profile.py" ini "$profile/Tolvu.ini" "$base" "$port" "$service" \
  "${DEMO_LANG:-}" "${DEMO_UPDATE_FOLDER:-quiet}"

"$bin/replay-server" --root "$root" --port "$port" > "$build/demo-server.log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
# Wait until it listens.
for _ in $(seq 1 50); do
  if python3 -c "import socket,sys; s=socket.socket(); s.settimeout(0.2); sys.exit(s.connect_ex(('127.0.0.1',$port)))"; then
    break
  fi
  sleep 0.1
done
echo "demo: $service documents from $base, profile $profile"

if [ -n "${DEMO_SECONDS:-}" ]; then
  timeout --signal=TERM "$DEMO_SECONDS" ${DEMO_WRAPPER:-} "$bin/Tolvu" || true
else
  ${DEMO_WRAPPER:-} "$bin/Tolvu"
fi
