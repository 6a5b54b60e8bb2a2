#!/bin/sh
# Counting 50,000 files (warm): FolderSize against du -sb, and through the count window.
#   bench/compilation/run.sh [BUILD_DIR] [FILES]
set -e
build=${1:-build}
files=${2:-50000}
tree=${TMPDIR:-/tmp}/ziduvo-count-bench-$files
if [ ! -f "$tree/.complete" ]; then
  rm -rf "$tree"
  python3 - "$tree" "$files" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    folder = os.path.join(root, "album %03d" % (i // 500), "cd %d" % (i % 500 // 250))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "track %05d é.mp3" % i), "wb") as f:
        f.write(b"x" * (i % 4096))
open(os.path.join(root, ".complete"), "w").close()
PY
fi
if [ -n "$DISPLAY" ]; then
  "$build/bench_compilation" "$tree"
else
  xvfb-run -a "$build/bench_compilation" "$tree"
fi
