#!/bin/sh
# Renders the page and menu images from these SVG sources into ui/skin/ (needs rsvg-convert
# from librsvg2-bin). Run after changing a drawing; the PNGs are kept in the repository.
set -e
here=$(cd "$(dirname "$0")" && pwd)
skin="$here/../../skin"
for svg in "$here"/*.svg; do
  name=$(basename "$svg" .svg)
  rsvg-convert "$svg" -o "$skin/$name.png"
done
