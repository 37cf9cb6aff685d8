#!/usr/bin/env bash
# Configures and builds the project into ${ZORV_BUILD_DIR:-build}. Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ZORV_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=${ZORV_BUILD_TYPE:-RelWithDebInfo} "$@"
cmake --build "$build_dir" -j "${ZORV_JOBS:-$(nproc)}"
