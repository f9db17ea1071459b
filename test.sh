#!/usr/bin/env bash
# Sets everything up, builds and runs every test (windows on Qt's offscreen
# platform; tests that need a real X server use the Xvfb display started here).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-debian.sh --tests
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
export QT_QPA_PLATFORM=offscreen
exec xvfb-run -a -s "-screen 0 1024x768x24" \
  ctest --test-dir build --output-on-failure -j"$(nproc)" "$@"
