#!/usr/bin/env bash
# Copies the front pages' screenshots that the browser test left in
# BUILD/web-shots (run `ctest --preset default -R web_pages_browser` first)
# into docs/, cut to at most 2000 pixels high and reduced to 48 colours so
# that they stay small. Usage: scripts/update-web-screenshots.sh [BUILD]
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
shots=${1:-$top/build}/web-shots
for shot in full-1280 full-360 full-dark plain-1280; do
  [ -s "$shots/$shot.png" ] || { echo "no $shots/$shot.png: run the browser test first" >&2; exit 1; }
done
/usr/bin/python3 - "$shots" "$top/docs" <<'PY'
import sys
from PIL import Image
shots, docs = sys.argv[1], sys.argv[2]
for shot, doc in (("full-1280", "front-page"), ("full-360", "front-page-360"), ("full-dark", "front-page-dark"),
                  ("plain-1280", "front-page-plain")):
    image = Image.open("%s/%s.png" % (shots, shot)).convert("RGB")
    image = image.crop((0, 0, image.size[0], min(image.size[1], 2000)))
    image.quantize(colors=48).save("%s/%s.png" % (docs, doc), optimize=True)
    print("docs/%s.png" % doc)
PY
