#!/bin/sh
# Time from process start to the first painted frame of the main window, and the resident
# memory of the idle window, over RUNS starts. The program measures the first from its own
# kernel start time (10 ms ticks). Usage: bench/ui/startup.sh BUILD_DIR [RUNS]
# Runs under its own Xvfb when there is no display.
set -e
build=$(cd "${1:?usage: startup.sh BUILD_DIR [RUNS]}" && pwd)
runs=${2:-5}
if [ -z "$DISPLAY" ] && [ -z "$WAYLAND_DISPLAY" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$0" "$build" "$runs"
fi
log=$(mktemp)
frames=""
for i in $(seq "$runs"); do
  ZIDUVO_REPORT_FIRST_FRAME=1 "$build/ziduvo" 2>"$log" &
  pid=$!
  for _ in $(seq 200); do grep -q first-frame-ms "$log" && break; sleep 0.02; done
  frames="$frames $(sed -n 's/^first-frame-ms //p' "$log")"
  if [ "$i" = "$runs" ]; then
    sleep 2
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  fi
  kill "$pid"; wait "$pid" 2>/dev/null || true
done
rm -f "$log"
echo "first painted frame after start (ms):$frames"
echo "$frames" | tr ' ' '\n' | grep . | sort -n | awk '{a[NR]=$1} END {print "  median: " a[int((NR+1)/2)] " ms"}'
echo "idle resident memory: $((rss / 1024)) MB (peak $((hwm / 1024)) MB)"
