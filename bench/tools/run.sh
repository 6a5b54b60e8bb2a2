#!/bin/sh
# The runner against the shell on the same long ffmpeg command.
# Usage: bench/tools/run.sh BUILD_DIR [VIDEO_SECONDS] [ROUNDS]
set -e
build=${1:-build}
"$build/bench_tools_runner" "${2:-20}" "${3:-3}"
