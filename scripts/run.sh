#!/usr/bin/env bash
# Installs what is missing, builds, and starts the developer edition, or the
# configurator edition with "configurator" as the first argument.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
program=ZULEN_Developer
if [ "${1:-}" = "configurator" ]; then
  program=ZULEN_Configurator
  shift
fi
exec "./${BUILD_DIR:-build}/$program" "$@"
