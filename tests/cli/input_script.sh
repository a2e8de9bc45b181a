#!/usr/bin/env bash
# A timed input script reaches the scene's touch listeners at its times, its back key quits when no
# scene takes it, and --trace-scenes reports the first scene.
set -euo pipefail
game=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cat > "$data/taps.txt" <<'SCRIPT'
# a press, a drag and a release in the demo scene
t=0.5 touch-began 426 568
t=0.75 touch-moved 500 600
t=1.0 touch-ended 500 600
SCRIPT
"$game" --headless --seconds 1.5 --data-dir "$data" --scene demo --input "$data/taps.txt" --trace-scenes \
    --log "$data/log.txt" > "$data/out.txt" 2>&1
grep -q '^\[scene\] demo t=0' "$data/out.txt"
grep -q 'demo: touch began at (426, 568) t=0.5' "$data/log.txt"
grep -q 'demo: touch moved to (500, 600)' "$data/log.txt"
grep -q 'demo: touch ended at (500, 600) t=1' "$data/log.txt"

# a back key that no scene takes ends the run there, as Escape does, with exit code 0: the touch
# after it never comes
printf 't=0.5 back\nt=1.0 touch-began 426 568\n' > "$data/back.txt"
"$game" --headless --seconds 2 --data-dir "$data" --scene demo --input "$data/back.txt" \
    --log "$data/back-log.txt" > /dev/null 2>&1
if grep -q 'demo: touch began' "$data/back-log.txt"; then exit 1; fi

# during a scene change input is off: a back key then is dropped, it does not quit the game
printf 't=1.0 back\nt=1.1 back\n' > "$data/fade.txt"
"$game" --headless --seconds 3 --data-dir "$data/fade" --scene chapters --set FirstPlay=bool:true \
    --set Levels=int:1 --set Chapter=int:1 --set CurrentLevels=int:1 --trace-scenes \
    --input "$data/fade.txt" > "$data/fade-out.txt" 2>&1
grep -q '^\[scene\] levels' "$data/fade-out.txt"

# a broken script is refused before the run, naming file and line
printf 't=0 touch-began 1\n' > "$data/bad.txt"
if "$game" --headless --frames 1 --data-dir "$data" --input "$data/bad.txt" 2> "$data/err.txt"; then exit 1; fi
grep -q 'bad.txt:1:' "$data/err.txt"
echo "input_script: ok"
