#!/usr/bin/env bash
# Runs the end-to-end tests and copies their screenshots into docs/screenshots/, which the README shows.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ZORV_BUILD_DIR:-build}
rm -rf "$build_dir/e2e-screenshots"
ctest --test-dir "$build_dir" -L e2e --output-on-failure
mkdir -p docs/screenshots
cp "$build_dir"/e2e-screenshots/*.png docs/screenshots/
ls docs/screenshots
