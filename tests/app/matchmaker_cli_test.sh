#!/usr/bin/env bash
# wreckvale-matchmaker as a program: --help, bad flags, serving on a free
# port, a clean stop on SIGTERM, and refusing to start without its Redis.
set -u
exe=$1
work=$(mktemp -d)
pid=
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
fail=0

expect() {  # name expected-status output-fragment args...
  local name=$1 want=$2 frag=$3; shift 3
  out=$("$exe" "$@" 2>&1); got=$?
  if [[ $got -ne $want ]]; then echo "FAIL $name: status $got, wanted $want"; echo "$out"; fail=1; return; fi
  if [[ -n $frag && $out != *"$frag"* ]]; then echo "FAIL $name: output lacks '$frag'"; echo "$out"; fail=1; return; fi
  echo "ok   $name"
}

expect help 0 "/v1/match/" --help
expect unknown-flag 2 "unknown option" --bogus
expect bad-port 2 "port number" --port 70000
expect bad-redis 2 "HOST:PORT" --redis nowhere
expect no-redis 1 "Redis" --port 0 --redis 127.0.0.1:1

# Serving, then SIGTERM: it says it stops and ends with status 0.
"$exe" --port 0 2>"$work/log" &
pid=$!
for _ in $(seq 1 50); do grep -q "serving on 127.0.0.1:" "$work/log" && break; sleep 0.1; done
if ! grep -q "serving on 127.0.0.1:" "$work/log"; then echo "FAIL serve: no serving line"; cat "$work/log"; fail=1; fi
kill -TERM "$pid"
wait "$pid"; status=$?
pid=
if [[ $status -ne 0 ]] || ! grep -q "stopped" "$work/log"; then
  echo "FAIL sigterm: status $status"; cat "$work/log"; fail=1
else
  echo "ok   sigterm"
fi
exit $fail
