#!/usr/bin/env bash
# Burning a music CD's worth of files (150 files of 4-5 MB, about 700 MB) onto an image
# recorder with `ziduvo-cli burn`, against xorriso writing the same files with the same file
# systems (ISO 9660 + Joliet) through its own stdio: drive, and against a plain copy of the
# same bytes as the limit. Each contender runs three times, interleaved; the median counts.
#
# usage: bench/burn/run.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail

build=$(realpath "${1:-build}")
work=$(realpath -m "${2:-$build/bench-burn}")
cli="$build/ziduvo-cli"
[ -x "$cli" ] || { echo "no $cli: build ziduvo-cli first" >&2; exit 1; }
command -v xorriso >/dev/null || { echo "xorriso is not installed" >&2; exit 1; }

tree="$work/music tree"
data="$work/data"
image="$data/Tarnwell CD Ziduvo/Image Recorder.iso"
mkdir -p "$work" "$data"
need_kb=$((4 * 750 * 1024))
free_kb=$(df -Pk "$work" | awk 'NR==2 {print $4}')
[ "$free_kb" -gt "$need_kb" ] || { echo "need about 3 GB free in $work" >&2; exit 1; }

# The tree: random bytes (incompressible, like MP3 data), names with spaces and UTF-8.
if [ ! -f "$tree/.complete" ]; then
  rm -rf "$tree" && mkdir -p "$tree"
  for i in $(seq -w 1 150); do
    size=$(( (4000 + (10#$i * 6700) % 1000) * 1024 ))
    head -c "$size" /dev/urandom > "$tree/Track $i – Künstler.mp3"
  done
  touch "$tree/.complete"
fi
mapfile -t files < <(find "$tree" -name '*.mp3' | sort)
bytes=$(cat "${files[@]}" | wc -c)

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

run_ours() {
  rm -f "$image"
  XDG_DATA_HOME="$data" measure "$cli" burn --recorder "stdio:$image" --no-eject "${files[@]}"
}

run_xorriso() {
  rm -f "$work/xorriso.iso"
  measure xorriso -outdev "stdio:$work/xorriso.iso" -rockridge off -joliet on \
    -map "$tree" / -rm /.complete -- -commit
}

run_copy() {
  rm -f "$work/copy.bin"
  measure sh -c 'cat "$@" > "$0" && sync "$0"' "$work/copy.bin" "${files[@]}"
}

declare -A times peaks
for round in 1 2 3; do
  for who in copy xorriso ours; do
    read -r t p < <(run_$who)
    times[$who]+="$t "
    peaks[$who]=$p
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | sed -n 2p; }

# The image must hold every file, as an independent reader sees it.
listed=$(xorriso -indev "stdio:$image" -find / -type f 2>/dev/null | grep -c '\.mp3' || true)
[ "$listed" -eq 150 ] || { echo "our image lists $listed of 150 files" >&2; exit 1; }

ours=$(echo "${times[ours]}" | median)
xorriso_t=$(echo "${times[xorriso]}" | median)
copy=$(echo "${times[copy]}" | median)
div() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
printf 'burn of %d files, %.0f MB, onto an image recorder (median of 3)\n' "${#files[@]}" "$(div "$bytes" 1000000)"
printf '  %-22s %8s %10s\n' contender seconds "peak RSS"
printf '  %-22s %8.2f %7d KB\n' "ziduvo-cli burn" "$ours" "${peaks[ours]}"
printf '  %-22s %8.2f %7d KB\n' "xorriso -outdev stdio:" "$xorriso_t" "${peaks[xorriso]}"
printf '  %-22s %8.2f %7d KB\n' "cat + sync (limit)" "$copy" "${peaks[copy]}"
printf '  ours / xorriso = %.2f   ours / copy = %.2f\n' \
  "$(div "$ours" "$xorriso_t")" "$(div "$ours" "$copy")"

# The generated tree stays for the next run; the outputs go.
rm -f "$image" "$work/xorriso.iso" "$work/copy.bin"
