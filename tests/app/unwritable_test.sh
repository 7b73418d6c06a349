#!/usr/bin/env bash
# A data folder the game cannot write: read-only, immutable, a file instead of a
# folder, a full disk. The autopilot buys in the garage; the save fails, so the run
# ends with status 1 and the reason on stderr, no money changes hands, and the save
# file is as it was. Kinds this machine cannot make (no mount namespace, no
# immutable flag) are skipped with a note.
#   unwritable_test.sh WRECKVALE
set -u
exe=$1
work=$(mktemp -d)
cleanup() {
  chattr -i "$work/immutable" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail=0
run=(--headless --autopilot --frames 6000 --set ads.network.fill=never --set ads.video.fill=never)

# A profile written by the game itself.
"$exe" --headless --frames 30 --data-dir "$work/seed" > /dev/null 2>&1
[[ -f $work/seed/GameState.Gd ]] || { echo "FAIL the game wrote no profile"; exit 1; }

# check NAME DIR REASON COMMAND...: the run fails for REASON and DIR's save is untouched.
check() {
  local name=$1 dir=$2 reason=$3; shift 3
  local before=
  [[ -f $dir/GameState.Gd ]] && before=$(sha1sum < "$dir/GameState.Gd")
  out=$("$@" 2>&1); local status=$?
  local after=
  [[ -f $dir/GameState.Gd ]] && after=$(sha1sum < "$dir/GameState.Gd")
  if [[ $status -ne 1 ]]; then echo "FAIL $name: status $status, wanted 1"; echo "$out" | tail -20; fail=1; return; fi
  if [[ $out != *"Progress cannot be saved: "*"$reason"* ]]; then
    echo "FAIL $name: stderr lacks the reason '$reason'"; echo "$out" | tail -20; fail=1; return
  fi
  if [[ $out == *"profile PlayerCash"* || $out == *"profile PlayerGold"* ]]; then
    echo "FAIL $name: the money changed"; echo "$out" | grep "profile Player"; fail=1; return
  fi
  if [[ $before != "$after" || $out == *"the save file changed"* ]]; then echo "FAIL $name: the save file changed"; fail=1; return; fi
  echo "ok   $name"
}
fresh() { rm -rf "$1"; cp -a "$work/seed" "$1"; }
namespaces=0
unshare -m true 2>/dev/null && namespaces=1

# Read-only: a read-only bind mount in a mount namespace of its own.
fresh "$work/ro"
if ((namespaces)); then
  check read-only "$work/ro" "Read-only file system" unshare -m sh -c \
    'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" && shift && exec "$@"' sh "$work/ro" \
    "$exe" "${run[@]}" --data-dir "$work/ro"
elif [[ $(id -u) -ne 0 ]]; then
  chmod a-w "$work/ro"
  check read-only "$work/ro" "Permission denied" "$exe" "${run[@]}" --data-dir "$work/ro"
  chmod u+w "$work/ro"
else
  echo "skip read-only: no mount namespace here"
fi

# Immutable: the file system's own flag.
fresh "$work/immutable"
if chattr +i "$work/immutable" 2>/dev/null; then
  check immutable "$work/immutable" "Operation not permitted" "$exe" "${run[@]}" --data-dir "$work/immutable"
  chattr -i "$work/immutable"
else
  echo "skip immutable: the flag cannot be set here"
fi

# A file where the folder should be.
echo "not a folder" > "$work/file"
check "a file instead of a folder" "$work/file" "Not a directory" "$exe" "${run[@]}" --data-dir "$work/file"

# A full disk: a small file system in a mount namespace, filled up.
if ((namespaces)); then
  mkdir -p "$work/full"
  check "full disk" "$work/full" "No space left on device" unshare -m sh -c \
    'mount -t tmpfs -o size=64k tmpfs "$1" && cp -a "$2"/. "$1" && (dd if=/dev/zero of="$1/filler" bs=1k 2>/dev/null || true)
     d=$1; before=$(sha1sum < "$d/GameState.Gd"); shift 2; "$@"; status=$?
     [ "$(sha1sum < "$d/GameState.Gd")" = "$before" ] || echo "the save file changed on the full disk"; exit $status' \
    sh "$work/full" "$work/seed" "$exe" "${run[@]}" --data-dir "$work/full"
else
  # No mounts: a file-size limit stands in for the full disk.
  fresh "$work/full"
  check "file-size limit" "$work/full" "File too large" bash -c 'trap "" XFSZ; ulimit -f 1; exec "$@"' sh \
    "$exe" "${run[@]}" --data-dir "$work/full"
fi
exit $fail
