#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing.
# Usage: tools/ensure-deps.sh [--tests] [--clang]
#   --tests adds what the test run needs, --clang the second compiler CI builds with.
set -euo pipefail

PACKAGES=(build-essential cmake ninja-build pkg-config libsdl2-dev libsdl2-image-dev
          libsdl2-ttf-dev libsdl2-mixer-dev libcurl4-openssl-dev nlohmann-json3-dev espeak-ng
          fonts-dejavu-core libgtest-dev)
for arg in "$@"; do
    case "$arg" in
        --tests) PACKAGES+=(xvfb xdotool imagemagick clang-format desktop-file-utils) ;;
        --clang) PACKAGES+=(clang) ;;
        *) echo "usage: $0 [--tests] [--clang]" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${PACKAGES[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        SUDO=(sudo)
    else
        echo "Missing packages (${missing[*]}) and no root rights to install them." >&2
        exit 1
    fi
fi
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
