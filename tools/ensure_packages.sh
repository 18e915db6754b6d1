#!/usr/bin/env bash
# Installs the Debian packages the build needs, or says how to.
set -euo pipefail

packages=(
    cmake ninja-build ccache g++ make
    clang libclang-rt-14-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev libboost-graph-dev
    libsdl2-dev
    libenet-dev
    # The movie decoder (FFmpeg's libraries) and the tool the tests make movies with.
    pkg-config libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg
    # The debug console's interpreter.
    liblua5.4-dev
    # The deflate stream of the PNG pictures (the play-through's frames).
    zlib1g-dev
    # The sample maker draws the sample's text with FreeType from DejaVu Sans.
    libfreetype-dev fonts-dejavu-core
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq "${missing[@]}"
else
    echo "Missing Debian packages. Run:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi
