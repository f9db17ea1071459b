#!/usr/bin/env bash
# Screenshots of the gallery windows under Xvfb: gallery-upload.png and
# gallery-download.png in the folder given (default: the current folder).
# Usage: tools/screenshots/gallery-shots.sh BUILD_DIR [OUT_DIR]
set -euo pipefail
build=${1:?build folder}
out=${2:-.}
mkdir -p "$out"
for mode in upload download; do
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$1/bin/shot_gallery" "$2" > "$3/shot.log" 2>&1 & pid=$!
    for i in $(seq 1 600); do grep -q ready "$3/shot.log" && break; sleep 0.1; done
    sleep 1
    import -window root "$3/gallery-$2.png"
    kill -TERM $pid; wait $pid || true
  ' _ "$build" "$mode" "$out"
done
rm -f "$out/shot.log"
