#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need, when any is missing.
set -euo pipefail
packages=(build-essential cmake pkgconf qt6-base-dev qt6-image-formats-plugins qt6-qpa-plugins
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev sqlite3 libzip-dev zlib1g-dev zipcmp zipmerge
  ziptool libxlsxwriter-dev fonts-nanum qt6-translations-l10n zip unzip python3-openpyxl
  poppler-utils libxcb1-dev clang-format)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
