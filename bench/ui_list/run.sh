#!/bin/sh
# Fills a list of 10,000 rows, paints frames and scrolls pages; prints times in ms and the
# peak memory of the run. Usage: bench/ui_list/run.sh BUILD_DIR [ROWS]
set -e
build=${1:-build}
rows=${2:-10000}
/usr/bin/time -v "$build/bench_ui_list" "$rows" 2>/tmp/bench_ui_list.time
grep -E "Maximum resident set size" /tmp/bench_ui_list.time
