#!/usr/bin/env bash
# Starts one of the programs on a virtual X display and checks that its main
# window appears with the edition's title, then ends it.
# Usage: start_program.sh PROGRAM "EXPECTED TITLE"
set -u
program=$1
title=$2

unset QT_QPA_PLATFORM
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
exec xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  program=$1; title=$2
  "$program" & pid=$!
  for _ in $(seq 1 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "the program ended on its own"; exit 1
    fi
    if xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\""; then
      kill "$pid"; wait "$pid" 2>/dev/null
      echo "window shown: $title"; exit 0
    fi
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  echo "no window titled \"$title\""; xwininfo -root -tree | head -20; exit 1
' _ "$program" "$title"
