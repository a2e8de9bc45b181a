#!/usr/bin/env bash
# Values the runner cannot use end the run before it starts: a message on stderr naming the
# option, and a non-zero exit, never a crash or a quiet success.
set -euo pipefail
game=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
touch "$tmp/file"
mkdir "$tmp/folder" "$tmp/data"

refused() {
    local expect=$1
    shift
    local rc=0
    timeout 60 "$game" --headless --data-dir "$tmp/data" "$@" > /dev/null 2> "$tmp/err.txt" || rc=$?
    if [ "$rc" -eq 0 ] || [ "$rc" -ge 124 ]; then
        echo "unusable_arguments: $* exited $rc" >&2
        exit 1
    fi
    grep -qF -- "$expect" "$tmp/err.txt" || { echo "unusable_arguments: $*: no \"$expect\" in:" >&2; cat "$tmp/err.txt" >&2; exit 1; }
}

refused "--screenshot-dir $tmp/file: not a folder" --frames 1 --screenshot-every 0.1 --screenshot-dir "$tmp/file"
refused "--seconds 1e20" --seconds 1e20
refused "--seconds 1e17" --seconds 1e17
refused "K=float:1e39" --frames 1 --set K=float:1e39
refused "--input $tmp/folder: not a file" --frames 1 --input "$tmp/folder"
refused "--assets $tmp/missing: no such folder" --frames 1 --assets "$tmp/missing"
refused '--data-dir "": an empty path' --frames 1 --data-dir ""
refused "--data-dir $tmp/file: not a folder" --frames 1 --data-dir "$tmp/file"

# the limits themselves still run
"$game" --headless --data-dir "$tmp/data" --frames 1 --assets "$tmp/folder" --set K=float:3.4e38 --dump-settings \
    | grep -q '^K=float:'
echo "unusable_arguments: ok"
