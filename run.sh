#!/usr/bin/env bash
# Sets everything up, builds and starts Linoscope on its bundled data.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup-debian.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
# The program writes its settings into Linoscope.ini: run on a private copy of
# the delivered data so the source tree stays clean; newer delivered files win.
home=build/home
mkdir -p "$home"
cp -ru data/. "$home/"
export LINOSCOPE_HOME="$PWD/$home"
if [[ -x build/bin/linoscope ]]; then
  exec build/bin/linoscope "$@"
else
  exec build/bin/linoscope-cli skin check "$home/Intfaces"
fi
