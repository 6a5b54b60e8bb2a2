#!/usr/bin/env bash
# "Burn CD" through the page and its burn window (bench_burn_window, under Xvfb) against
# `ziduvo-cli burn` of the same files, both onto the shipped image recorder: 150 files of 4-5 MB,
# about 700 MB. Three interleaved rounds; the medians count. Also prints the CPU the window's
# user-interface thread used while the burn ran.
#
# usage: bench/burn_window/run.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail

build=$(realpath "${1:-build}")
work=$(realpath -m "${2:-$build/bench-burn}")
cli="$build/ziduvo-cli"
window="$build/bench_burn_window"
for tool in "$cli" "$window"; do [ -x "$tool" ] || { echo "no $tool: build it first" >&2; exit 1; }; done
command -v xvfb-run >/dev/null || { echo "xvfb-run is not installed" >&2; exit 1; }

tree="$work/music tree"
data="$work/data"
config="$work/config"
image="$data/Tarnwell CD Ziduvo/Image Recorder.iso"
mkdir -p "$work" "$data" "$config"
need_kb=$((3 * 750 * 1024))
free_kb=$(df -Pk "$work" | awk 'NR==2 {print $4}')
[ "$free_kb" -gt "$need_kb" ] || { echo "need about 2.3 GB free in $work" >&2; exit 1; }

# The same tree as bench/burn: random bytes, names with spaces and UTF-8.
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
export XDG_DATA_HOME="$data" XDG_CONFIG_HOME="$config"

run_cli() {
  rm -f "$image"
  local start end
  start=$(date +%s.%N)
  "$cli" burn --recorder "stdio:$image" --no-eject "${files[@]}" >/dev/null 2>&1
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

# Prints "wall ui_cpu process_cpu"; everything runs in one Xvfb per round.
run_window() {
  rm -f "$image"
  xvfb-run -a -s "-screen 0 1280x800x24" "$window" "$image" "${files[@]}" 2>/dev/null | awk '{ print $1, $2, $3 }'
}

cli_times=() window_times=() ui_cpu=() process_cpu=()
for round in 1 2 3; do
  cli_times+=("$(run_cli)")
  read -r w u p < <(run_window)
  window_times+=("$w"); ui_cpu+=("$u"); process_cpu+=("$p")
done

median() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
div() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# The last image must hold every file, as an independent reader sees it.
listed=$(xorriso -indev "stdio:$image" -find / -type f 2>/dev/null | grep -c '\.mp3' || true)
[ "$listed" -eq 150 ] || { echo "the window's image lists $listed of 150 files" >&2; exit 1; }

c=$(median "${cli_times[@]}")
w=$(median "${window_times[@]}")
u=$(median "${ui_cpu[@]}")
p=$(median "${process_cpu[@]}")
printf '"Burn CD" of %d files, %.0f MB, onto the image recorder (median of 3)\n' "${#files[@]}" "$(div "$bytes" 1000000)"
printf '  %-34s %8.2f s\n' "ziduvo-cli burn" "$c"
printf '  %-34s %8.2f s\n' "burn window (page + window + worker)" "$w"
printf '  window / cli = %.3f   (rounds: cli %s; window %s)\n' "$(div "$w" "$c")" "${cli_times[*]}" "${window_times[*]}"
printf '  user-interface thread CPU while burning: %.3f s (%.1f %% of the burn), whole process %.2f s\n' \
  "$u" "$(awk -v a="$u" -v b="$w" 'BEGIN { printf "%.2f", 100 * a / b }')" "$p"
rm -f "$image"
