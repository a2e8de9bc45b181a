#!/usr/bin/env bash
# The installed game: `cmake --install` into a fresh prefix puts the runner in bin/, its assets in
# share/brindlewick/assets, the desktop and software-centre entries, the icons and the licences under
# share/; run from another folder,
# the runner takes the installed assets (not the build tree's) and keeps its store in the user's
# data folder. The installed runner names no folder of the build machine and never falls back to the
# build tree's assets.
set -euo pipefail
root=$2
build=$(dirname "$root")
[ -f "$build/CMakeCache.txt" ] || { echo "install.sh: no build tree above $root" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" > "$work/install.txt"
installed=$prefix/bin/brindlewick
assets=$prefix/share/brindlewick/assets
[ -x "$installed" ]
# a cross build's runner starts under its emulator
game=$work/game
printf '#!/bin/sh\nexec %s "%s" "$@"\n' "${BRINDLEWICK_EMULATOR:-}" "$installed" > "$game"
chmod +x "$game"
if grep -aq "$(cd "$build" && pwd -P)" "$installed"; then
    echo "install.sh: the installed runner carries the build folder's path" >&2
    exit 1
fi
[ -f "$assets/levelsGame/levels/Chapter11.xml" ]
# the desktop entry and the software-centre entry under the reverse-DNS id
desktop=$prefix/share/applications/org.brindlewick.brindlewick.desktop
grep -qx 'Categories=Game;' "$desktop"
grep -qx 'Exec=brindlewick' "$desktop"
grep -qx 'Icon=brindlewick' "$desktop"
grep -q '<id>org.brindlewick.brindlewick</id>' "$prefix/share/metainfo/org.brindlewick.brindlewick.metainfo.xml"
[ -s "$prefix/share/doc/brindlewick/copyright" ] && [ -s "$prefix/share/doc/brindlewick/LICENSE" ]
[ -s "$prefix/share/icons/hicolor/scalable/apps/brindlewick.svg" ]
[ "$(head -c 8 "$prefix/share/icons/hicolor/256x256/apps/brindlewick.png" | od -An -tx1 | tr -d ' \n')" \
    = 89504e470d0a1a0a ]

# from another folder, with the store where a desktop keeps it
mkdir -p "$work/elsewhere" "$work/home"
chapter=(--headless --frames 60 --scene chapter --set CurrentLevels=int:1 --set CurrentChapter=int:1)
(cd "$work/elsewhere" && XDG_DATA_HOME=$work/home "$game" "${chapter[@]}" --log "$work/run.log" > /dev/null)
grep -qx 'loading:levelsGame/levels/Chapter11.xml' "$work/run.log"
if grep -q 'not found' "$work/run.log"; then
    grep 'not found' "$work/run.log" >&2
    exit 1
fi
[ -n "$(ls -A "$work/home/Brindlewick/brindlewick")" ]
[ -z "$(ls -A "$work/elsewhere")" ]

# the installed copy is the one read: without its chapter file, the chapter is not found
rm "$assets/levelsGame/levels/Chapter11.xml"
(cd "$work/elsewhere" && "$game" "${chapter[@]}" --data-dir "$work/data" --log "$work/missing.log" > /dev/null)
grep -q 'levelsGame/levels/Chapter11.xml: not found' "$work/missing.log"

# without its installed assets at all, the installed runner still does not read the build tree's
rm -r "$assets"
(cd "$work/elsewhere" && "$game" "${chapter[@]}" --data-dir "$work/data" --log "$work/gone.log" > /dev/null)
grep -q "levelsGame/levels/Chapter11.xml: not found" "$work/gone.log"
