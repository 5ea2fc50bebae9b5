#!/usr/bin/env bash
# setup.sh — installs the Debian packages that building, testing and the demo need, where they are missing.
set -euo pipefail

packages=(g++ cmake make libgtest-dev libgmock-dev clang-format clang libfuzzer-14-dev dosbox xvfb xdotool x11-apps
          imagemagick python3 python3-pytest python3-pytest-xdist python3-pytest-timeout qemu-system-x86 mtools
          python3-unicorn python3-pyelftools)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" </dev/null
fi
