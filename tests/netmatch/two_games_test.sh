#!/usr/bin/env bash
# Two games meet through a real wreckvale-matchmaker on 127.0.0.1: each takes
# the quick match of the matchmaking walk, they meet in one lobby, ready up and
# both load the match scene. Only the processes started here are stopped.
#   two_games_test.sh WRECKVALE WRECKVALE_MATCHMAKER
set -uo pipefail
game=$1 matchmaker=$2
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "two_games: $*" >&2; for f in "$work"/*.out "$work"/*.log; do echo "--- $f" >&2; grep -v "speed=" "$f" >&2; done; exit 1; }
wait_for() {  # file pattern seconds
  for _ in $(seq 1 $(( $3 * 10 ))); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

"$matchmaker" --port 0 2>"$work/matchmaker.log" &
pids+=($!)
wait_for "$work/matchmaker.log" "serving on" 5 || fail "the matchmaker did not start"
port=$(sed -n 's/.*serving on 127.0.0.1:\([0-9]*\).*/\1/p' "$work/matchmaker.log" | head -1)

play() {  # name seconds
  "$game" --headless --autopilot --walk matchmaking --seconds "$2" --data-dir "$work/$1" \
    --set "matchmaker.address=http://127.0.0.1:$port" --set network.reachability=lan \
    --set net.bindAddress=127.0.0.1 >"$work/$1.out" 2>"$work/$1.err"
}
play a 26 &
a=$!
pids+=($a)
wait_for "$work/a.out" "autopilot: lobby players 1 ready 0" 15 || fail "the first game did not reach its lobby"
play b 22 &
b=$!
pids+=($b)
wait "$a" || fail "the first game ended with status $?"
wait "$b" || fail "the second game ended with status $?"
for g in a b; do
  grep -q "autopilot: lobby players 2 ready" "$work/$g.out" || fail "game $g never saw two players in its lobby"
  grep -q "autopilot: scene ZurodEdor_Iviva" "$work/$g.out" || fail "game $g did not load the match"
done
grep -q "joined match" "$work/matchmaker.log" || fail "nobody joined through the matchmaker"
echo "two_games: both games met in one lobby and loaded ZurodEdor_Iviva"
