#!/usr/bin/env bash
# Runs the end-to-end tests and copies the screenshots that the README shows into docs/screenshots/
# (and removes the ones it no longer shows). Arguments go to ctest (e.g. -j 3).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${ZORV_BUILD_DIR:-build}
rm -rf "$build_dir/e2e-screenshots"
ctest --test-dir "$build_dir" -L e2e --output-on-failure "$@"
mkdir -p docs/screenshots
shown=$(grep -o 'docs/screenshots/[A-Za-z0-9_.-]*\.png' README.md | sort -u | xargs -n1 basename)
missing=0
for name in $shown; do
  if [ -f "$build_dir/e2e-screenshots/$name" ]; then
    cp "$build_dir/e2e-screenshots/$name" docs/screenshots/
  else
    echo "the README shows $name, which the end-to-end run did not take" >&2
    missing=1
  fi
done
for file in docs/screenshots/*.png; do
  grep -qx "$(basename "$file")" <<<"$shown" || rm -f "$file"
done
ls docs/screenshots
exit $missing
