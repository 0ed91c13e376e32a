#!/usr/bin/env bash
# Starts one of the programs on a virtual X display and checks that its main
# window appears with the edition's title, then ends it.
# Usage: start_program.sh PROGRAM "EXPECTED TITLE"
set -u
program=$1
title=$2

unset QT_QPA_PLATFORM
runtime=
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime=$(mktemp -d)
  export XDG_RUNTIME_DIR=$runtime
fi

# The X server picks a free display itself and writes its number once it
# listens, so that runs started at once on one machine never share one.
numbers=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numbers" 2>/dev/null &
server=$!
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -f "$numbers"
  [ -n "$runtime" ] && rm -rf "$runtime"
}
trap cleanup EXIT

display=
for _ in $(seq 1 100); do
  display=$(grep -E '^[0-9]+$' "$numbers" | head -n 1)
  [ -n "$display" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "the virtual display did not start"; exit 1
  fi
  sleep 0.1
done
if [ -z "$display" ]; then
  echo "the virtual display gave no number"; exit 1
fi
export DISPLAY=":$display"

"$program" & pid=$!
for _ in $(seq 1 300); do
  if ! kill -0 "$pid" 2>/dev/null; then
    pid=
    echo "the program ended on its own"; exit 1
  fi
  if xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\""; then
    echo "window shown: $title"; exit 0
  fi
  sleep 0.1
done
echo "no window titled \"$title\""; xwininfo -root -tree | head -20; exit 1
