#!/usr/bin/env bash
# make play: stages the game in BUILD/stage (the program, data/ packed into
# data.pak, the shortcuts and the icon) and starts it there. The game reads
# its data from the archive alone: nothing of data/ is put beside it.
set -euo pipefail

BUILD="${1:-build}"
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
STAGE="$BUILD/stage"
PAKROOT="$BUILD/pakroot"

mkdir -p "$STAGE"
# The archive names its items relative to the packed folder: pack a folder
# that holds data/, so the items are named "data/...".
rm -rf "$PAKROOT" "$STAGE/data"
mkdir -p "$PAKROOT"
cp -a "$ROOT/data" "$PAKROOT/data"
"$BUILD/tools/pak" pack "$PAKROOT" "$STAGE/data.pak" 2>/dev/null
rm -rf "$PAKROOT"
cp "$BUILD/saltglass" "$STAGE/saltglass"
for f in play.url website.url bm.ico; do
  if [ -f "$ROOT/$f" ]; then
    cp "$ROOT/$f" "$STAGE/$f"
  else
    rm -f "$STAGE/$f"
  fi
done
# The game refuses to start without its shortcut; until the generated one is
# in the repository, stage one with no address (nothing opens at exit).
if [ ! -f "$STAGE/play.url" ]; then
  printf '[InternetShortcut]\r\nURL=\r\n' > "$STAGE/play.url"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "make play: no display to show the game on (DISPLAY is not set); staged in $STAGE, run it with: xvfb-run -a make play"
  exit 1
fi
cd "$STAGE"
exec ./saltglass
