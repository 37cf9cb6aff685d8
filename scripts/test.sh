#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (x11 tests under a private Xvfb).
# Extra arguments go to ctest, e.g. `-L unit` or `-R tst_QCommon`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir=${ZORV_BUILD_DIR:-build}
bash scripts/with-xvfb.sh ctest --test-dir "$build_dir" --output-on-failure -j "${ZORV_JOBS:-$(nproc)}" "$@"
