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
)

# Installed, or provided by an installed package (a virtual name never shows as installed itself).
installed() {
  dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null | grep -q "^install ok installed" && return 0
  dpkg-query -W -f='${Status}|${Provides}\n' 2>/dev/null | grep "^install ok installed|" |
    grep -qE "[|, ]$1( |,|$)"
}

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
