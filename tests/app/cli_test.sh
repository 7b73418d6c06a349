#!/usr/bin/env bash
# The game executable's command line and its handling of broken content:
# every malformed file ends the run with a clear message and a non-zero status.
set -u
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

expect() {  # name expected-status stderr-fragment args...
  local name=$1 want=$2 frag=$3; shift 3
  out=$("$exe" "$@" 2>&1); got=$?
  if [[ $got -ne $want ]]; then echo "FAIL $name: status $got, wanted $want"; echo "$out"; fail=1; return; fi
  if [[ -n $frag && $out != *"$frag"* ]]; then echo "FAIL $name: output lacks '$frag'"; echo "$out"; fail=1; return; fi
  echo "ok   $name"
}

mkdir -p "$work/c/scenes" "$work/data"
echo '{"objects": [{"name": "Camera"}]}' > "$work/c/scenes/Start.json"
common=(--headless --data-dir "$work/data" --content-dir "$work/c" --scene Start)

expect help 0 "--headless" --help
expect unknown-flag 2 "unknown option" --bogus
expect bad-number 2 "--frames needs a whole number" --frames x
expect unknown-walk 2 "unknown walk nope" --headless --autopilot --walk nope
expect runs 0 "" "${common[@]}" --frames 5
expect seconds 0 "" "${common[@]}" --seconds 0.5
expect missing-scene 1 "not found" --headless --data-dir "$work/data" --content-dir "$work/c" --scene Nope

echo '{"objects": [{"name": "A", "components": [{"$type": "Nope"}]}]}' > "$work/c/scenes/Start.json"
expect bad-scene 1 "Start.json: object 'A': component 'Nope'" "${common[@]}" --frames 1
echo '{"objects": [{"name": "Camera"}]}' > "$work/c/scenes/Start.json"

echo '{"tags": [' > "$work/c/project.json"
expect bad-project 1 "project.json" "${common[@]}" --frames 1
rm "$work/c/project.json"

echo '{"geo": ' > "$work/c/settings.json"
expect bad-settings 1 "settings.json" "${common[@]}" --frames 1
echo '{}' > "$work/c/settings.json"
echo '[]' > "$work/data/settings.json"
expect bad-user-settings 1 "settings.json" "${common[@]}" --frames 1
rm "$work/data/settings.json"
expect bad-override 2 "key=value" "${common[@]}" --frames 1 --set oops

# Numbers: each flag takes only finite values in its range, and says which flag is wrong.
for v in nan inf -inf 1e309 -1 "" 1x; do
  expect "seconds $v" 2 "--seconds needs a number of seconds from 0 to 1e+09, got \"$v\"" "${common[@]}" --seconds "$v"
done
for v in 18446744073709551616 1.5 -3 1e3 nan; do
  expect "frames $v" 2 "--frames needs a whole number from 0 to 1000000000000, got \"$v\"" "${common[@]}" --frames "$v"
done
for v in 4294967296 18446744073709551616 -1 0.5; do
  expect "seed $v" 2 "--seed needs a whole number from 0 to 4294967295, got \"$v\"" "${common[@]}" --seed "$v"
done
expect "seed at its top" 0 "" "${common[@]}" --frames 1 --seed 4294967295
for v in 99999999999x100 100x x100 63x100 100x100x 100X100; do
  expect "window $v" 2 "--window needs WIDTHxHEIGHT, each 64..8192, got \"$v\"" "${common[@]}" --window "$v"
done
expect "screenshot scale 9" 2 "--screenshot-scale needs a whole number from 1 to 8" --screenshot "$work/s.png" --screenshot-scale 9
# The picture would need gigabytes: refused before anything runs.
expect "screenshot too large" 2 "screenshots are at most 8192 pixels a side" \
  --window 8192x8192 --screenshot "$work/s.png" --screenshot-scale 8
expect "screenshot too many pixels" 2 "33177600 pixels in all" --window 4096x4096 --screenshot "$work/s.png" --screenshot-scale 2

# Settings: a value must fit what the setting holds; an unknown key is only a warning.
echo '{"web": {"timeoutSeconds": 30.0, "maxResponseBytes": 8388608}}' > "$work/c/settings.json"
expect "set nan" 2 "setting web.timeoutSeconds needs a number, got \"nan\"" "${common[@]}" --frames 1 --set web.timeoutSeconds=nan
expect "set too large" 2 "setting web.maxResponseBytes needs a whole number" "${common[@]}" --frames 1 --set web.maxResponseBytes=1e300
expect "set unknown" 0 "Unknown setting web.timeoutSecond (--set)" "${common[@]}" --frames 1 --set web.timeoutSecond=5
printf '\xEF\xBB\xBF{"web": {"timeoutSeconds": 5}}' > "$work/data/settings.json"
expect "user settings with a byte-order mark" 0 "" "${common[@]}" --frames 1
echo '{"web": {"timeoutSeconds": "soon"}}' > "$work/data/settings.json"
expect "user settings of a wrong kind" 2 "settings.json: setting web.timeoutSeconds needs a number" "${common[@]}" --frames 1
rm "$work/data/settings.json"
echo '{}' > "$work/c/settings.json"

# A FIFO where the user settings file goes is refused at once instead of hanging the start.
mkfifo "$work/data/settings.json"
expect "settings fifo" 1 "settings.json is not a regular file" "${common[@]}" --frames 1
rm "$work/data/settings.json"

# Started in a scene without a car, the autopilot has nothing to drive: the run fails.
echo '{"objects": [{"name": "Camera"}]}' > "$work/c/scenes/NoCar.json"
expect no-car 1 "autopilot: no car to drive" --headless --autopilot --frames 2000 --data-dir "$work/data" \
  --content-dir "$work/c" --scene NoCar

# The session's mode and level: bad values end the run before anything starts.
expect bad-level-high 2 "--level needs a level number from 1 to 16" --headless --level 17
expect bad-level-zero 2 "--level needs a level number from 1 to 16" --headless --level 0
expect bad-level-text 2 "--level needs a level number from 1 to 16" --headless --level two
expect bad-mode 2 "--mode needs FREE, TRICKS or LEVEL" --headless --mode RACE
expect level-and-mode 2 "cannot go with --mode FREE" --headless --level 3 --mode FREE
expect level-menu-scene 2 "start the arena" --headless --level 3 --scene UIScene
mkdir -p "$work/level-data"
expect level-waits 0 "" --headless --level 2 --frames 30 --data-dir "$work/level-data"

# Free driving in the arena: the autopilot drives a lap of the route and quits (the frame
# limit only bounds a run that never finishes the lap).
mkdir -p "$work/arena-data"
expect arena-lap 0 "autopilot: 1 lap done" --headless --autopilot --seed 1 --frames 20000 \
  --data-dir "$work/arena-data" --mode FREE

# A level: the autopilot plays it to the results and quits with status 0.
mkdir -p "$work/win-data"
expect level-win 0 "autopilot: result WON" --headless --autopilot --level 1 --seed 1 --frames 40000 \
  --data-dir "$work/win-data"
[[ $out == *"autopilot: level 1 start: enemies 2"* && $out == *"autopilot: kill 2/2"* ]] ||
  { echo "FAIL level-win: no start or kill lines"; fail=1; }

# Tricks: round the stunt area for as long as the run lasts, reporting jumps and tricks.
mkdir -p "$work/tricks-data"
expect tricks 0 "autopilot: trick " --headless --autopilot --seed 1 --seconds 120 --data-dir "$work/tricks-data" \
  --mode TRICKS
[[ $out == *"autopilot: air time "*" s best "*" s"* ]] || { echo "FAIL tricks: no air time line"; fail=1; }

# A checkpoint course: every checkpoint to the finish, then the results.
mkdir -p "$work/course-data"
expect course 0 "autopilot: checkpoint 11/11" --headless --autopilot --level 5 --seed 1 --frames 40000 \
  --data-dir "$work/course-data"
[[ $out == *"autopilot: result "* ]] || { echo "FAIL course: no result line"; fail=1; }

exit $fail
