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
expect bad-number 2 "non-negative number" --frames x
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
