#!/usr/bin/env bash
# Times ziduvo-cli iso against genisoimage and xorriso on three trees, with a plain copy of the
# same bytes (cat) as the limit and an archive of the same tree (tar cf: the same walk, opens
# and reads, no file-system structures) as the mark for many small files, and reports time
# ratios and peak resident memory.
#
#   bench/iso/run.sh [BUILD_DIR]
#
# Sizes: MUSIC_FILES (150, ~700 MB), SMALL_FILES (50000), BIG_FILES x BIG_MB (3 x 1536 MB).
# TREES (default "music small big") picks the trees to run.
# Work folder: BENCH_DIR (default: a temporary folder, removed afterwards). Images are written
# to OUT_DIR (default /dev/shm when it has room), so that the disk's write-back, which no tool
# controls, does not drown the differences between the tools. Each run is repeated RUNS (3)
# times; the best time and the highest peak memory count.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
cli=$(realpath "$build/ziduvo-cli")
MUSIC_FILES=${MUSIC_FILES:-150}
SMALL_FILES=${SMALL_FILES:-50000}
BIG_FILES=${BIG_FILES:-3}
BIG_MB=${BIG_MB:-1536}
RUNS=${RUNS:-3}
TREES=${TREES:-music small big}
work=${BENCH_DIR:-$(mktemp -d /tmp/ziduvo-iso-bench.XXXXXX)}
[ -n "${BENCH_DIR:-}" ] || trap 'rm -rf "$work"' EXIT
need_mb=$(( (BIG_FILES * BIG_MB + 1024) * 11 / 10 ))
shm_free_mb=$(df -m --output=avail /dev/shm 2>/dev/null | tail -1 || echo 0)
default_out=$work
[ "${shm_free_mb:-0}" -gt "$need_mb" ] && default_out=/dev/shm
out_dir=${OUT_DIR:-$default_out}

for tool in genisoimage xorriso /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 1; }
done

if [ ! -d "$work/trees" ]; then
  echo "Generating trees in $work ..." >&2
  python3 "$here/make_trees.py" "$work/trees" "$MUSIC_FILES" "$SMALL_FILES" "$BIG_FILES" "$BIG_MB"
fi
echo "Images go to $out_dir; best of $RUNS runs." >&2

# Runs a command under /usr/bin/time -v; prints "wall_seconds cpu_seconds peak_kib".
measure() {
  sync
  local log="$work/time.log"
  /usr/bin/time -v -o "$log" "$@" >/dev/null 2>"$work/err.log" || { cat "$work/err.log" >&2; return 1; }
  local wall rss
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$log")
  rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
  cpu=$(awk -F': ' '/User time|System time/ {sum += $2} END {print sum}' "$log")
  # wall is h:mm:ss or m:ss.ss
  seconds=$(echo "$wall" | awk -F: '{ if (NF == 3) print $1 * 3600 + $2 * 60 + $3; else print $1 * 60 + $2 }')
  echo "$seconds $cpu $rss"
}

copy_tree() {  # the same bytes, concatenated into one file
  find "$1" -type f -print0 | sort -z | xargs -0 cat > "$2"
}

out="$out_dir/ziduvo-bench-out.img"
printf "%-6s %-22s %7s %7s %7s %7s %7s %9s %9s %9s\n" tree tool wall cpu xcopy xtar xpeer "xpeer-cpu" "peak MiB" \
  "xpeer-mem"
for tree in $TREES; do
  src="$work/trees/$tree"
  find "$src" -type f -print0 | xargs -0 cat > /dev/null  # everything starts from the page cache
  declare -A secs=() cpus=() rss=()
  run() {  # name, command...: the best times and the highest peak of RUNS runs
    local name=$1; shift
    local best="" bestCpu="" peak=0 i s c r
    for ((i = 0; i < RUNS; i++)); do
      read -r s c r < <(measure "$@")
      rm -f "$out" "$out.part"
      best=$(awk -v a="$s" -v b="$best" 'BEGIN {print (b == "" || a < b) ? a : b}')
      bestCpu=$(awk -v a="$c" -v b="$bestCpu" 'BEGIN {print (b == "" || a < b) ? a : b}')
      [ "$r" -gt "$peak" ] && peak=$r
    done
    secs[$name]=$best; cpus[$name]=$bestCpu; rss[$name]=$peak
  }
  run "copy (cat)" bash -c "$(declare -f copy_tree); copy_tree '$src' '$out'"
  run "tar cf" tar cf "$out" -C "$src" .
  run "ziduvo iso+joliet" "$cli" iso --fs iso9660,joliet --volume BENCH -o "$out" "$src"
  run "genisoimage -J" genisoimage -quiet -J -joliet-long -allow-limited-size -V BENCH -o "$out" "$src"
  run "xorriso -J" xorriso -as mkisofs -quiet -J -joliet-long -V BENCH -o "$out" "$src"
  run "ziduvo iso+joliet+udf" "$cli" iso --fs iso9660,joliet,udf --volume BENCH -o "$out" "$src"
  run "genisoimage -J -udf" genisoimage -quiet -J -joliet-long -udf -allow-limited-size -V BENCH -o "$out" "$src"
  copy=${secs["copy (cat)"]}
  tar=${secs["tar cf"]}
  for name in "copy (cat)" "tar cf" "ziduvo iso+joliet" "genisoimage -J" "xorriso -J" "ziduvo iso+joliet+udf" "genisoimage -J -udf"; do
    case "$name" in
      "ziduvo iso+joliet") peers=("genisoimage -J" "xorriso -J") ;;
      "ziduvo iso+joliet+udf") peers=("genisoimage -J -udf") ;;
      *) peers=() ;;
    esac
    xpeer="-" xcpu="-" xmem="-"
    if [ ${#peers[@]} -gt 0 ]; then
      # The fastest peer by wall time, by processor time, and the leanest by memory.
      pw="" pc="" pm=""
      for p in "${peers[@]}"; do
        pw=$(awk -v a="${secs[$p]}" -v b="$pw" 'BEGIN {print (b == "" || a < b) ? a : b}')
        pc=$(awk -v a="${cpus[$p]}" -v b="$pc" 'BEGIN {print (b == "" || a < b) ? a : b}')
        pm=$(awk -v a="${rss[$p]}" -v b="$pm" 'BEGIN {print (b == "" || a < b) ? a : b}')
      done
      xpeer=$(awk -v a="${secs[$name]}" -v b="$pw" 'BEGIN {printf "%.2f", a / b}')
      xcpu=$(awk -v a="${cpus[$name]}" -v b="$pc" 'BEGIN {printf "%.2f", a / b}')
      xmem=$(awk -v a="${rss[$name]}" -v b="$pm" 'BEGIN {printf "%.2f", a / b}')
    fi
    awk -v t="$tree" -v n="$name" -v s="${secs[$name]}" -v u="${cpus[$name]}" -v c="$copy" -v a="$tar" \
      -v p="$xpeer" -v q="$xcpu" -v r="${rss[$name]}" -v m="$xmem" \
      'BEGIN {printf "%-6s %-22s %7.2f %7.2f %7.2f %7.2f %7s %9s %9.1f %9s\n", t, n, s, u, s / c, s / a, p, q, r / 1024, m}'
  done
  unset secs cpus rss
done
echo "xcopy, xtar: wall time over the plain copy's, over tar's; xpeer, xpeer-cpu, xpeer-mem: ours over the best peer" \
  "with the same file systems (wall time, processor time, peak memory)." >&2
