#!/usr/bin/env bash
# Configures and builds Ovra into build/ (the executable is build/ovra).
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
# A developer's ccache, when installed, makes rebuilds across work trees cheap; CI has none.
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${OVRA_BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" >/dev/null
cmake --build build -j "$(nproc)"
