#!/usr/bin/env bash
# Redraws the icon pictures: the XPM sources and the SVG, then the PNGs and the 16-colour Windows icon.
set -euo pipefail
cd "$(dirname "$0")"
python3 make-icon.py
for size in 32 16; do
    convert "vrok-$size.xpm" "vrok-$size.png"
done
convert vrok-32.xpm vrok-16.xpm -colors 16 vrok.ico
