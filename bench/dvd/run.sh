#!/bin/sh
# ziduvo-cli dvd --folder against the same ffmpeg and dvdauthor commands typed into a shell,
# rounds alternating, on three clips like the ones phones and cameras make. Also times the
# shell pipeline with one transcoder at a time, to show what running two files side by side
# (as ziduvo does on two cores or more) gains over ffmpeg's own threads alone.
# Usage: bench/dvd/run.sh BUILD_DIR [SECONDS_PER_CLIP] [ROUNDS]
set -e
build=$(cd "${1:-build}" && pwd)
seconds=${2:-20}
rounds=${3:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/ziduvo dvd bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/xdg"

clip() { ffmpeg -v error -y -f lavfi -i "testsrc2=size=$1:rate=$2" -f lavfi -i sine=frequency=440 -t "$seconds" $3 "$work/$4"; }
clip 640x360 30 "-c:v libx264 -pix_fmt yuv420p -c:a aac" a.mp4
clip 1280x720 25 "-c:v libx264 -pix_fmt yuv420p -c:a aac" b.mkv
clip 720x576 25 "-c:v mpeg4 -aspect 4:3 -c:a mp3" c.avi

now() { date +%s.%N; }
# The transcoder commands ziduvo builds for these three sources on a 16:9 disc, one a line.
cat > "$work/commands" <<CMD
ffmpeg -nostats -loglevel error -i '$work/a.mp4' -target ntsc-dvd -threads 4 -aspect 16:9 '$work/hand/a.mpg' -y
ffmpeg -nostats -loglevel error -i '$work/b.mkv' -target ntsc-dvd -threads 4 -aspect 16:9 '$work/hand/b.mpg' -y
ffmpeg -nostats -loglevel error -i '$work/c.avi' -target ntsc-dvd -threads 4 -vf 'scale=540:480,pad=720:480:(ow-iw)/2:(oh-ih)/2' -aspect 16:9 '$work/hand/c.mpg' -y
CMD
by_hand() {  # $1: transcoders at once
  rm -rf "$work/hand" && mkdir -p "$work/hand"
  xargs -P "$1" -d '\n' -n 1 sh -c < "$work/commands"
  cat > "$work/hand/author.xml" <<XML
<dvdauthor dest="$work/hand/dvd" format="ntsc"><vmgm/><titleset><titles><pgc>
<vob file="$work/hand/a.mpg"/><vob file="$work/hand/b.mpg"/><vob file="$work/hand/c.mpg"/>
</pgc></titles></titleset></dvdauthor>
XML
  dvdauthor -x "$work/hand/author.xml" >/dev/null 2>&1
}
ours() {
  rm -rf "$work/out" && mkdir -p "$work/out"
  "$build/ziduvo-cli" dvd --folder "$work/out" "$work/a.mp4" "$work/b.mkv" "$work/c.avi" >/dev/null 2>&1
}

ours  # deploys the transcoder, warms the caches
total_ours=0; total_one=0; total_two=0
i=1
while [ $i -le "$rounds" ]; do
  t0=$(now); by_hand 1; t1=$(now); by_hand 2; t2=$(now); ours; t3=$(now)
  total_one=$(echo "$total_one + $t1 - $t0" | bc); total_two=$(echo "$total_two + $t2 - $t1" | bc)
  total_ours=$(echo "$total_ours + $t3 - $t2" | bc)
  printf 'round %d: shell one at a time %.2f s, shell two at once %.2f s, ziduvo-cli %.2f s\n' $i \
    "$(echo "$t1 - $t0" | bc)" "$(echo "$t2 - $t1" | bc)" "$(echo "$t3 - $t2" | bc)"
  i=$((i + 1))
done
printf 'ziduvo-cli / shell two at once: %.3f   shell two at once / one at a time: %.3f   (3 clips of %s s, %d rounds)\n' \
  "$(echo "$total_ours / $total_two" | bc -l)" "$(echo "$total_two / $total_one" | bc -l)" "$seconds" "$rounds"
