#!/usr/bin/env bash
# Runs Tolvu hidden in the tray against the replay server and the demo
# documents for a while, refreshing every minute, and prints its resident
# memory at the start, middle and end and the CPU time it used.
#   scripts/soak.sh [BUILD_DIR]
#   SOAK_SECONDS=N   how long to run (default 600)
# Without a display it runs under Xvfb. The demo root, the profile and the
# server come from scripts/demo.sh; this script wraps the program it starts.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" = "--inside" ]; then
  # Called by demo.sh in place of the program: its profile is written by now.
  shift
  seconds="${SOAK_SECONDS:-600}"
  ini="$XDG_CONFIG_HOME/Tolvu/Tolvu.ini"
  python3 - "$ini" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
text = re.sub(r"(?m)^Minimize=.*$", "Minimize=1", text)
text += "\n[Wx]\nccInterval=1\nfcInterval=1\n"
open(path, "w", encoding="utf-8").write(text)
PY
  # A notification area, so the program really hides in the tray rather than
  # minimising (trayer, from Debian's packages, when it is installed).
  tray=""
  if [ -n "${DISPLAY:-}" ] && command -v trayer >/dev/null; then
    trayer --edge bottom --align right --widthtype request >/dev/null 2>&1 &
    tray=$!
    sleep 1
  else
    echo "soak: no trayer: the window minimises instead of hiding in a tray" >&2
  fi
  "$@" &
  pid=$!
  rss() { awk '/^VmRSS:/ {print $2 " " $3}' "/proc/$pid/status" 2>/dev/null || echo "gone"; }
  cpu() {
    # utime + stime in clock ticks, fields 14 and 15 after the command name.
    local ticks hz
    ticks="$(sed 's/^.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}')"
    hz="$(getconf CLK_TCK)"
    awk -v t="$ticks" -v hz="$hz" 'BEGIN {printf "%.2f s", t / hz}'
  }
  alive() { kill -0 "$pid" 2>/dev/null; }
  # The resident memory every second: a refresh briefly brings in what it
  # needs, so each mark shows the least, the median and the most of the
  # minute before it as well as the reading at that moment.
  samples="$(mktemp)"
  half=$(( seconds / 2 ))
  window() {
    awk -v from="$1" -v to="$2" '$1 > from && $1 <= to {print $2}' "$samples" | sort -n | awk '
      {v[NR] = $1} END {if (NR) printf "least %d kB  median %d kB  most %d kB", v[1], v[int((NR + 1) / 2)], v[NR]}'
  }
  mark() {
    local label=$1 t=$2
    echo "soak: rss $label $(rss)  cpu $(cpu)  (t=$t s; minute before: $(window $(( t - 60 )) "$t"))"
  }
  for t in $(seq 1 "$seconds"); do
    sleep 1
    alive || { echo "soak: Tolvu exited after $t s" >&2; wait "$pid"; rm -f "$samples"; exit 1; }
    echo "$t $(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")" >>"$samples"
    if [ "$t" -eq 5 ]; then echo "soak: rss start  $(rss)  cpu $(cpu)  (t=5 s)"; fi
    if [ "$t" -eq "$half" ]; then mark middle "$t"; fi
    if [ "$t" -eq "$seconds" ]; then mark end "$t"; fi
  done
  rm -f "$samples"
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$tray" ] && kill "$tray" 2>/dev/null || true
  exit 0
fi

build="$(cd "${1:-$here/build}" && pwd)"
export SOAK_SECONDS="${SOAK_SECONDS:-600}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-xcb}"
run=("$here/scripts/demo.sh" "$build")
if [ -z "${DISPLAY:-}" ] && [ "$QT_QPA_PLATFORM" = xcb ]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
fi
DEMO_SERVICE=nws DEMO_WRAPPER="$here/scripts/soak.sh --inside" "${run[@]}"
