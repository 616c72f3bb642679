#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (only the missing ones), and any
# further packages named as arguments (./scripts/package asks for lintian). The Chinese font
# lets the Chinese windows' caption checks and screenshots measure real glyphs.
set -euo pipefail
packages=(cmake ninja-build g++ ccache lld pkg-config qt6-base-dev qt6-base-dev-tools qt6-serialport-dev
          libgtest-dev libgmock-dev libcli11-dev xvfb xauth fonts-wqy-microhei
          help2man librsvg2-bin desktop-file-utils appstream
          python3-jsonschema "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi
