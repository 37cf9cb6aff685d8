#!/usr/bin/env bash
# Installs what is missing, builds, and starts the client from its application directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir=${ZORV_BUILD_DIR:-build}
cd "$build_dir/bin"
if [ -x ./ZorvClient ]; then
  exec ./ZorvClient
fi
echo "The client is not built yet; the build finished."
