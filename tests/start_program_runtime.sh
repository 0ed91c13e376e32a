#!/usr/bin/env bash
# The start test leaves a runtime folder it is given as it was, and removes
# the one it makes itself when it is given none.
# Usage: start_program_runtime.sh PROGRAM "EXPECTED TITLE"
set -u
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/given" "$scratch/tmp"
echo kept >"$scratch/given/own"

XDG_RUNTIME_DIR="$scratch/given" "$here/start_program.sh" "$1" "$2" || exit 1
if [ "$(cat "$scratch/given/own" 2>/dev/null)" != kept ]; then
  echo "the runtime folder given lost what it held"; exit 1
fi

env -u XDG_RUNTIME_DIR TMPDIR="$scratch/tmp" "$here/start_program.sh" "$1" "$2" || exit 1
left=$(ls -A "$scratch/tmp")
if [ -n "$left" ]; then
  echo "left behind in the temporary folder: $left"; exit 1
fi
echo "the folder given kept, the one made removed"
