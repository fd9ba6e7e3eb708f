#!/usr/bin/env bash
# Runs the demo radar generator with the US Census outlines of npm us-atlas
# 3.0.1 kept in us-atlas/ beside this script (ISC; the data is public domain),
# so the build needs no network; without them the generator draws rough
# outlines instead.   usage: fetch-atlas.sh <radar-demo> <out dir> [work dir]
set -uo pipefail
GEN=${1:?generator}; OUT=${2:?out dir}
mkdir -p "$OUT"
ATLAS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/us-atlas
if [ -f "$ATLAS/states-10m.json" ] && [ -f "$ATLAS/counties-10m.json" ]; then
  exec "$GEN" "$OUT" "$ATLAS/states-10m.json" "$ATLAS/counties-10m.json"
fi
echo "radar-demo: warning: $ATLAS is missing; drawing rough outlines" >&2
exec "$GEN" "$OUT"
