#!/usr/bin/env bash
# A windowed run (the offscreen video driver, without --headless or a screenshot) keeps its trace in
# brindlewick.log in the state folder ($XDG_STATE_HOME/brindlewick; the data folder when one is given
# with --data-dir), the run before it in brindlewick.old.log, and prints only one
# line saying where the log is plus the warnings and errors; --verbose prints the trace too. A
# headless run and --log FILE print everything as before and leave no log in the data folder.
set -euo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

"$game" --frames 2 --data-dir "$data/window" > /dev/null 2> "$data/first.err"
[ "$(wc -l < "$data/first.err")" = 1 ]
grep -q "^brindlewick: the log is in $data/window/brindlewick.log" "$data/first.err"
grep -q '^view: offscreen ' "$data/window/brindlewick.log"
echo 'first run' >> "$data/window/brindlewick.log"

# the next run keeps the first one's file; a malformed table's error reaches the terminal
mkdir -p "$data/override/levelsGame/levels"
printf '<plist><array><dict><key>number</key>' > "$data/override/levelsGame/levels/HEROdetail.xml"
"$game" --frames 30 --scene actors --data-dir "$data/window" --assets "$data/override" > /dev/null \
    2> "$data/second.err"
grep -qx 'first run' "$data/window/brindlewick.old.log"
if grep -q 'first run' "$data/window/brindlewick.log"; then exit 1; fi
grep -q '^levelsGame/levels/HEROdetail.xml: malformed' "$data/second.err"
grep -q '^levelsGame/levels/HEROdetail.xml: malformed' "$data/window/brindlewick.log"
if grep -q '^view: offscreen ' "$data/second.err"; then exit 1; fi

"$game" --frames 2 --data-dir "$data/window" --verbose > /dev/null 2> "$data/verbose.err"
grep -q '^brindlewick: the log is in ' "$data/verbose.err"
grep -q '^view: offscreen ' "$data/verbose.err"

"$game" --headless --frames 2 --data-dir "$data/headless" > /dev/null 2> "$data/headless.err"
if grep -q 'the log is in' "$data/headless.err"; then exit 1; fi
[ ! -e "$data/headless/brindlewick.log" ]
"$game" --frames 2 --data-dir "$data/given" --log "$data/given.log" > /dev/null 2> "$data/given.err"
grep -q '^view: offscreen ' "$data/given.err"
grep -q '^view: offscreen ' "$data/given.log"
[ ! -e "$data/given/brindlewick.log" ]
# without --data-dir: the store in the data folder, the log in the state folder
XDG_DATA_HOME=$data/xdg-data XDG_STATE_HOME=$data/xdg-state "$game" --frames 2 > /dev/null 2> "$data/xdg.err"
grep -q "^brindlewick: the log is in $data/xdg-state/brindlewick/brindlewick.log" "$data/xdg.err"
grep -q '^view: offscreen ' "$data/xdg-state/brindlewick/brindlewick.log"
[ -d "$data/xdg-data/Brindlewick/brindlewick" ]
[ ! -e "$data/xdg-data/Brindlewick/brindlewick/brindlewick.log" ]
echo "window_log: ok"
