#!/bin/sh
# Makes earth.raw, the picture that tremlin, fandor and pivmar read from the
# folder they are started in:
#
#     ./makeEarthRaw.sh [picture [output]]
#
# picture: any image ImageMagick can read; by default NASA's Blue Marble map
#          as Debian's package xplanet-images ships it (a 2048 x 1024 JPEG).
# output:  the raw file to write; by default earth.raw in the current folder.
#
# The file has no header: 1024 x 512 pixels of 3 bytes (red, green, blue),
# 1,572,864 bytes in all. Its first row is the bottom of the picture, so the
# image is flipped before it is written; that keeps the earth upright on the
# demos' surfaces. Needs ImageMagick (Debian package imagemagick).
set -eu
picture=${1:-/usr/share/xplanet/images/earth.jpg}
output=${2:-earth.raw}
convert "$picture" -resize '1024x512!' -flip -depth 8 "rgb:$output"
