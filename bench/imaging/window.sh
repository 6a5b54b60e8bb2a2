#!/usr/bin/env bash
# A 1 GiB stretch of a disk image copied through the disk image progress window (what the
# byte-backup page runs), against `dd bs=64K conv=fsync` of the same bytes; both end with the
# image flushed to disk. Warm page cache; five interleaved runs each, the median counts.
# Needs a display (run under xvfb-run).
#
# usage: bench/imaging/window.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail

build=$(realpath "${1:-build}")
work=$(realpath -m "${2:-$build/bench-imaging-window}")
bench="$build/bench_window_copy"
[ -x "$bench" ] || { echo "no $bench: build bench_window_copy first" >&2; exit 1; }
mkdir -p "$work"

disk="$work/disk.img"
start=$((1024 * 1024))
length=$((1024 * 1024 * 1024))
if [ ! -f "$work/.complete" ]; then
  head -c $((start + length)) /dev/urandom >"$disk"
  touch "$work/.complete"
fi
out="$work/out.img"
cat "$disk" >/dev/null  # warm

median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
time_of() {
  local began ended
  began=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  ended=$(date +%s.%N)
  echo "$ended - $began" | bc -l
}

ours=() dd64=()
for _ in 1 2 3 4 5; do
  rm -f "$out"
  ours+=("$("$bench" "$build" "$disk" "$start" "$length" "$out")")
  rm -f "$out"
  dd64+=("$(time_of dd if="$disk" of="$out" bs=64K skip="$start" count="$length" iflag=skip_bytes,count_bytes conv=fsync status=none)")
done
rm -f "$out"
o=$(printf '%s\n' "${ours[@]}" | median)
d=$(printf '%s\n' "${dd64[@]}" | median)
printf 'window copy  %6.2f s   %7.1f MB/s\n' "$o" "$(echo "$length / 1048576 / $o" | bc -l)"
printf 'dd bs=64K    %6.2f s   %7.1f MB/s\n' "$d" "$(echo "$length / 1048576 / $d" | bc -l)"
printf 'ratio window/dd: %.2f\n' "$(echo "$o / $d" | bc -l)"
