#!/usr/bin/env bash
# Copying a 2 GiB partition of a disk image into an image file with `ziduvo-cli backup`, against
# `dd bs=64K` and `dd bs=1M` of the same byte range. Every contender ends with the image on disk
# (ours fsyncs before it renames the finished image; dd runs with conv=fsync), so the same work
# is timed. Warm: the source in the page cache. Cold: caches dropped before each run, when the
# system lets us. Each contender runs three times, interleaved; the median counts.
#
# usage: bench/imaging/run.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail

build=$(realpath "${1:-build}")
work=$(realpath -m "${2:-$build/bench-imaging}")
cli="$build/ziduvo-cli"
[ -x "$cli" ] || { echo "no $cli: build ziduvo-cli first" >&2; exit 1; }

mkdir -p "$work"
need_kb=$((5 * 1024 * 1024))
free_kb=$(df -Pk "$work" | awk 'NR==2 {print $4}')
[ "$free_kb" -gt "$need_kb" ] || { echo "need about 5 GB free in $work" >&2; exit 1; }

# The disk: an MBR table with one 2 GiB partition of random bytes at 1 MiB.
disk="$work/bench disk.img"
start=2048
sectors=$((2 * 1024 * 1024 * 2))
if [ ! -f "$work/.complete" ]; then
  rm -f "$disk"
  truncate -s $(((start + sectors + 2048) * 512)) "$disk"
  printf 'label: dos\nstart=%d, size=%d, type=83\n' "$start" "$sectors" | sfdisk -q "$disk"
  head -c $((sectors * 512)) /dev/urandom | dd of="$disk" bs=1M seek=$((start * 512)) oflag=seek_bytes conv=notrunc status=none
  touch "$work/.complete"
fi
row=$("$cli" disks "$disk" | awk -F'\t' '/\(partition 1\)/ {print $1; exit}')
[ -n "$row" ] || { echo "the partition is not listed" >&2; exit 1; }

seconds() { awk -F: '{ if (NF == 3) print $1 * 3600 + $2 * 60 + $3; else print $1 * 60 + $2 }'; }

# Runs a command under /usr/bin/time -v; prints "seconds peak_kb".
measure() {
  local log
  log=$(mktemp)
  /usr/bin/time -v -o "$log" "$@" >/dev/null 2>&1 || { cat "$log" >&2; rm -f "$log"; return 1; }
  local wall peak
  wall=$(grep 'Elapsed (wall clock)' "$log" | awk '{print $NF}' | seconds)
  peak=$(grep 'Maximum resident set size' "$log" | awk '{print $NF}')
  rm -f "$log"
  echo "$wall $peak"
}

out="$work/out.img"
run_ours() { measure "$cli" backup --row "$row" -o "$out" "$disk"; }
run_dd64k() {
  measure dd if="$disk" of="$out" bs=64K skip=$((start * 512)) count=$((sectors * 512)) \
    iflag=skip_bytes,count_bytes conv=fsync status=none
}
run_dd1m() {
  measure dd if="$disk" of="$out" bs=1M skip=$((start * 512)) count=$((sectors * 512)) \
    iflag=skip_bytes,count_bytes conv=fsync status=none
}

can_drop=0
if sync && echo 3 2>/dev/null > /proc/sys/vm/drop_caches; then can_drop=1; fi

median() { tr ' ' '\n' | grep -v '^$' | sort -g | sed -n 2p; }
div() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

bench() {  # $1 = warm|cold
  declare -A times peaks
  cat "$disk" > /dev/null  # warm the source
  for round in 1 2 3; do
    for who in dd64k dd1m ours; do
      rm -f "$out"
      sync
      [ "$1" = cold ] && echo 3 > /proc/sys/vm/drop_caches
      read -r t p < <(run_$who)
      times[$who]+="$t "
      peaks[$who]=$p
    done
  done
  cmp <(dd if="$disk" bs=1M skip=$((start * 512)) count=$((sectors * 512)) iflag=skip_bytes,count_bytes status=none) "$out" \
    || { echo "our image differs from the partition" >&2; exit 1; }
  local ours dd64k dd1m
  ours=$(echo "${times[ours]}" | median)
  dd64k=$(echo "${times[dd64k]}" | median)
  dd1m=$(echo "${times[dd1m]}" | median)
  local best=$dd64k
  awk -v a="$dd1m" -v b="$dd64k" 'BEGIN { exit !(a < b) }' && best=$dd1m
  printf '%s cache: 2 GiB partition into an image file (median of 3)\n' "$1"
  printf '  %-28s %8s %10s\n' contender seconds "peak RSS"
  printf '  %-28s %8.2f %7d KB\n' "ziduvo-cli backup" "$ours" "${peaks[ours]}"
  printf '  %-28s %8.2f %7d KB\n' "dd bs=64K conv=fsync" "$dd64k" "${peaks[dd64k]}"
  printf '  %-28s %8.2f %7d KB\n' "dd bs=1M conv=fsync" "$dd1m" "${peaks[dd1m]}"
  printf '  speed of ours / faster dd = %.3f (aim >= 0.95)\n' "$(div "$best" "$ours")"
}

bench warm
if [ "$can_drop" = 1 ]; then bench cold; else echo "cold cache: skipped (cannot drop caches here)"; fi

# The generated disk stays for the next run; the output goes.
rm -f "$out"
