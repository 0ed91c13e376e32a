#!/usr/bin/env bash
# Configures and builds both programs, the tests and the benchmarks into
# build/ (or the folder in BUILD_DIR), optimised without debug information
# unless BUILD_TYPE says otherwise (e.g. BUILD_TYPE=RelWithDebInfo).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
