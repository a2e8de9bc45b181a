#!/usr/bin/env bash
# The checker on the built asset root, with the registry of names the game uses when the runner can
# print it (`brindlewick --list-assets`); without that flag, or without the runner, on content alone.
# usage: contentcheck_assets.sh CONTENTCHECK ASSET_ROOT [BRINDLEWICK]
set -u
check=$1
root=$2
game=${3:-}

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
  exec "$check" --assets "$root" --registry "$registry"
fi
exec "$check" --assets "$root"
