#!/usr/bin/env bash
# Anonymous memory of the shown main window beside a bare Qt window with a
# tray icon, measured in the same run on the same display: the program on the
# demo profile (replay server; the demo's alerts bring up the Advisory page
# and their pop-up; Imagery page never opened) and bench/bare_tray_window.cpp.
# Prints both figures, the bare window's again with the program's libraries
# loaded into it (their share of the difference), once more with one line of
# text drawn in the program's face (the floor under any window of the
# program's), and the ratio (the goal is at most 2).
#   scripts/window-memory.sh [BUILD_DIR]
#   WINDOW_MEMORY_SETTLE=N  seconds to let both settle before reading (default 15)
# Without a display it runs under Xvfb.
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"

# Anonymous kB of a process, from its memory map summary.
anon_kb() { awk '/^Anonymous:/ {print $2}' "/proc/$1/smaps_rollup"; }

if [ "${1:-}" = "--inside" ]; then
  shift
  settle="${WINDOW_MEMORY_SETTLE:-15}"
  bare="$BARE_WINDOW"
  "$@" >/dev/null 2>&1 &
  program=$!
  "$bare" $((settle + 10)) >/dev/null 2>&1 &
  yardstick=$!
  # The same bare window with the libraries the program links loaded too: the
  # share of the difference that comes with them, not with the window.
  LD_PRELOAD="$BARE_PRELOAD" "$bare" $((settle + 10)) >/dev/null 2>&1 &
  linked=$!
  # ... and one line of text in the program's face on it: the floor any window
  # of the program's stands on before its own widgets, pictures and data.
  LD_PRELOAD="$BARE_PRELOAD" "$bare" $((settle + 10)) text >/dev/null 2>&1 &
  floor=$!
  sleep "$settle"
  for p in "$program" "$yardstick" "$linked" "$floor"; do
    if ! kill -0 "$p" 2>/dev/null; then
      echo "window-memory: a program ended before it could be measured" >&2
      kill "$program" "$yardstick" "$linked" "$floor" 2>/dev/null || true
      exit 1
    fi
  done
  a="$(anon_kb "$program")"
  b="$(anon_kb "$yardstick")"
  c="$(anon_kb "$linked")"
  d="$(anon_kb "$floor")"
  kill "$program" "$yardstick" "$linked" "$floor" 2>/dev/null || true
  wait "$program" "$yardstick" "$linked" "$floor" 2>/dev/null || true
  echo "window-memory: Tolvu ${a} kB anonymous, bare Qt window with a tray icon ${b} kB"
  echo "window-memory: the bare window with the program's libraries loaded ${c} kB"
  echo "window-memory: ... and one line of text drawn in the program's face ${d} kB" \
    "($(awk -v d="$d" -v b="$b" 'BEGIN { printf "%.2f", d / b }')x the bare window)"
  awk -v a="$a" -v b="$b" 'BEGIN { r = a / b; printf "window-memory: ratio %.2f (goal at most 2)\n", r; exit (r > 2) }'
  exit $?
fi

build="$(cd "${1:-$here/build}" && pwd)"
bare="$build/bare_tray_window"
if [ ! -x "$bare" ] || [ "$here/bench/bare_tray_window.cpp" -nt "$bare" ]; then
  # shellcheck disable=SC2046
  g++ -std=c++20 -O2 -fPIC -o "$bare" "$here/bench/bare_tray_window.cpp" $(pkg-config --cflags --libs Qt6Widgets)
fi
export BARE_WINDOW="$bare"
# The libraries the program names itself, less those every C++ Qt program has.
BARE_PRELOAD="$(readelf -d "$build/bin/Tolvu" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
  grep -vE '^(libc|libm|libstdc\+\+|libgcc_s|ld-linux.*|libQt6Core|libQt6Gui|libQt6Widgets)\.so' | tr '\n' ' ')"
export BARE_PRELOAD
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-xcb}"
run=("$here/scripts/demo.sh" "$build")
if [ -z "${DISPLAY:-}" ] && [ "$QT_QPA_PLATFORM" = xcb ]; then
  run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
fi
DEMO_SERVICE=nws DEMO_WRAPPER="$here/scripts/window-memory.sh --inside" "${run[@]}"
