#!/usr/bin/env bash
# The checker on the built asset root, with the registry of names the game uses when the runner can
# print it (`brindlewick --list-assets`); without that flag, or without the runner, on content alone.
# The story plan's term table is checked too when it is given.
# usage: contentcheck_assets.sh CONTENTCHECK ASSET_ROOT [BRINDLEWICK] [STORY_PLAN]
set -u
check=$1
root=$2
game=${3:-}
terms=()
if [ -n "${4:-}" ]; then terms=(--terms "$4"); fi

registry=""
if [ -n "$game" ] && [ -x "$game" ]; then
  registry=$(mktemp)
  trap 'rm -f "$registry"' EXIT
  if ! "$game" --list-assets >"$registry" 2>/dev/null; then
    echo "note: $game --list-assets is not available; checking content without the registry"
    rm -f "$registry"
    registry=""
  fi
fi

if [ -n "$registry" ]; then
  exec "$check" --assets "$root" --registry "$registry" "${terms[@]}"
fi
exec "$check" --assets "$root" "${terms[@]}"
