#!/bin/sh
# Renders the skin's images from these SVG sources into ui/skin/ (needs rsvg-convert from
# librsvg2-bin). Run after changing a drawing; the PNGs are kept in the repository.
set -e
here=$(cd "$(dirname "$0")" && pwd)
skin="$here/../skin"
for name in logo-head sys_min sys_max sys_restore sys_close nav_cd nav_dvd nav_convert icon_report icon_help point welcome; do
  rsvg-convert "$here/$name.svg" -o "$skin/$name.png"
done
for name in error confirmation information warning question; do
  rsvg-convert "$here/$name.svg" -o "$skin/MessageBox/$name.png"
done
