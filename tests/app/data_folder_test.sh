#!/usr/bin/env bash
# Two games on one data folder: the second one refuses, naming the process that holds
# the folder, and the first one's save is left whole.
#   data_folder_test.sh WRECKVALE WRECKVALE-NRBF
set -u
exe=$1 nrbf=$2
work=$(mktemp -d)
first=
trap '[[ -n $first ]] && kill "$first" 2>/dev/null; rm -rf "$work"' EXIT
fail=0
data=$work/data

# The first game: the menu scene, held open for a few seconds of wall-clock time.
"$exe" --headless --realtime --seconds 4 --data-dir "$data" > "$work/first.log" 2>&1 &
first=$!
for _ in $(seq 200); do
  [[ -s $data/wreckvale.lock && -f $data/GameState.Gd ]] && break
  sleep 0.05
done
if [[ "$(tr -d '\n' < "$data/wreckvale.lock" 2>/dev/null)" != "$first" ]]; then
  echo "FAIL the first game does not hold the lock file"; fail=1
fi

out=$("$exe" --headless --frames 30 --data-dir "$data" 2>&1); status=$?
if [[ $status -ne 1 ]]; then echo "FAIL second game: status $status, wanted 1"; echo "$out"; fail=1
elif [[ $out != *"wreckvale: the data folder $data is in use by another game (process $first)"* ]]; then
  echo "FAIL second game: no message naming process $first"; echo "$out"; fail=1
else echo "ok   the second game refuses"; fi

wait "$first"; status=$?; first=
if [[ $status -ne 0 ]]; then echo "FAIL first game: status $status"; cat "$work/first.log"; fail=1; fi
# The first game's save is whole and nothing else was left beside it.
if ! "$nrbf" dump "$data/GameState.Gd" > /dev/null; then echo "FAIL the save file is not readable"; fail=1
else echo "ok   the first game's save is whole"; fi
others=$(cd "$data" && ls -A | grep -E 'unreadable|tmp' || true)
if [[ -n $others ]]; then echo "FAIL left in the data folder: $others"; fail=1; fi

# Once the first game has ended, the folder is free again.
if "$exe" --headless --frames 30 --data-dir "$data" > "$work/third.log" 2>&1; then echo "ok   the folder is free after it"
else echo "FAIL a game after the first one cannot start"; cat "$work/third.log"; fail=1; fi
exit $fail
