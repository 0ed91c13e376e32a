#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless. Extra
# arguments go to ctest (e.g. -R Cp1251).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  export XDG_RUNTIME_DIR
  trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
fi
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --no-tests=error \
      -j"$(nproc)" --timeout 300 "$@"
