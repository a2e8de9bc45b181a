#!/usr/bin/env bash
# The checker's command line on its fixtures: the base tree passes with exit 0 and the summary line;
# an overlay with a fault exits 1 and names the file, row and key.
# usage: contentcheck_fixtures.sh CONTENTCHECK FIXTURES
set -u
check=$1
fixtures=$2

out=$("$check" --assets "$fixtures/base" --registry "$fixtures/base.registry")
rc=$?
if [ $rc -ne 0 ] || ! grep -Eq '^contentcheck: [0-9]+ files, 0 findings$' <<<"$out"; then
  echo "base fixture should pass (rc=$rc):"; echo "$out"; exit 1
fi

out=$("$check" --assets "$fixtures/cases/missing-frame" --assets "$fixtures/base")
rc=$?
if [ $rc -ne 1 ] || ! grep -q '^levelsGame/levels/Chapter11.xml: row 0: key "lplat": frame "plat99.png" in no sheet$' <<<"$out" \
   || ! grep -Eq '^contentcheck: [0-9]+ files, 1 findings$' <<<"$out"; then
  echo "missing frame should be one finding and exit 1 (rc=$rc):"; echo "$out"; exit 1
fi

"$check" >/dev/null 2>&1
if [ $? -ne 2 ]; then echo "no --assets should be a usage error"; exit 1; fi
echo "contentcheck fixtures: ok"
