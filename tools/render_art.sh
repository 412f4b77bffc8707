#!/bin/sh
# Regenerates the SVG sources in assets/art/ (drawn by assets/art/generate_svgs.py)
# and renders every one of them to a PNG of the same name in assets/sprites/,
# plus the app icon in assets/icons/. Needs: python3, rsvg-convert (librsvg2-bin).
set -eu
cd "$(dirname "$0")/.."
python3 assets/art/generate_svgs.py
mkdir -p assets/sprites
n=0
for svg in assets/art/*.svg; do
    name=$(basename "$svg" .svg)
    rsvg-convert "$svg" -o "assets/sprites/$name.png"
    n=$((n + 1))
done
rsvg-convert -w 256 -h 256 assets/icons/murkhollow.svg -o assets/icons/murkhollow-256.png
echo "rendered $n sprites and the app icon"
