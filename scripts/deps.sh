#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only the missing ones), and any
# further packages named as arguments (./scripts/package asks for lintian). The Chinese font
# lets the Chinese windows' caption checks and screenshots measure real glyphs; Qt's translations
# put its own dialogs in the interface language. ansible-core runs the Ansible collection's test
# and prometheus (with promtool) the exporter's; both without their recommends, which would
# bring the whole community collection set and further exporters.
# Qt HTTP Server's CMake files look for Qt WebSockets, which its package does not bring.
set -euo pipefail
packages=(cmake ninja-build g++ ccache lld pkg-config qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-httpserver-dev qt6-websockets-dev
          libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev xvfb xauth fonts-wqy-microhei qt6-translations-l10n
          help2man librsvg2-bin desktop-file-utils appstream
          python3-jsonschema "$@")
lean_packages=(ansible-core prometheus)

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
updated=false
install() { # install [apt options] -- packages
  local options=()
  while [ "$1" != "--" ]; do options+=("$1"); shift; done
  shift
  [ $# -gt 0 ] || return 0
  echo "Installing: $*"
  $updated || { $SUDO apt-get update -qq; updated=true; }
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${options[@]}" "$@" >/dev/null
}
mapfile -t missing < <(missing_of "${packages[@]}")
install -- "${missing[@]}"
mapfile -t missing < <(missing_of "${lean_packages[@]}")
install --no-install-recommends -- "${missing[@]}"
