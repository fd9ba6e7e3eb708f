#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent: does nothing when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-image-formats-plugins
  libcurl4-openssl-dev libpugixml-dev libsqlite3-dev nlohmann-json3-dev uuid-dev
  libcanberra-dev libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth imagemagick
  librsvg2-bin sox libsox-fmt-base poppler-utils
  breeze-icon-theme famfamfam-flag-png sound-theme-freedesktop
  dbus at-spi2-core python3-pyatspi python3-dbus python3-gi xdotool trayer openbox locales
  weston qt6-wayland
)

# Installed, or provided by an installed package (a virtual name never shows as installed itself).
installed() {
  dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q "^install ok installed" && return 0
  dpkg-query -W -f='${Status}|${Provides}\n' 2>/dev/null | grep "^install ok installed|" |
    grep -qE "[|, ]$1( |,|$)"
}

# The scenarios run in these locales: generated once, also when every package is there.
LOCALES=(en_US.UTF-8 de_DE.UTF-8 fr_FR.UTF-8 es_ES.UTF-8 sv_SE.UTF-8)
generate_locales() {
  command -v locale-gen >/dev/null || return 0
  local have need=() l sudo=""
  have="$(locale -a 2>/dev/null | tr 'A-Z' 'a-z' | sed 's/utf-8$/utf8/')"
  for l in "${LOCALES[@]}"; do
    grep -qx "$(echo "$l" | tr 'A-Z' 'a-z' | sed 's/utf-8$/utf8/')" <<<"$have" || need+=("$l")
  done
  [ ${#need[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Generating locales: ${need[*]}"
  for l in "${need[@]}"; do
    $sudo sed -i "s/^# *\($l UTF-8\)/\1/" /etc/locale.gen
    grep -q "^$l UTF-8" /etc/locale.gen || echo "$l UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  done
  $sudo locale-gen >/dev/null
}
trap 'generate_locales || true' EXIT

missing=()
for p in "${PACKAGES[@]}"; do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
