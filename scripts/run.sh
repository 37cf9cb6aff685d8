#!/usr/bin/env bash
# Installs what is missing, builds, starts the device simulator with the sample devices and then the
# client from its application directory. The simulator stops when the client ends.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
build_dir=${ZORV_BUILD_DIR:-build}
cd "$build_dir/bin"

devsim_pid=
if [ -x ./devsim ] && [ -f ./devsim.ini ]; then
  ./devsim devsim.ini --log devsim.log </dev/null &
  devsim_pid=$!
  trap 'kill "$devsim_pid" 2>/dev/null || true' EXIT
  echo "devsim is serving the sample devices (log: $build_dir/bin/devsim.log)"
fi

if [ -z "${DISPLAY:-}" ]; then
  echo "No DISPLAY: start an X server (or run under xvfb-run) to see the client."
fi
if [ -x ./ZorvClient ]; then
  ./ZorvClient
elif [ -n "$devsim_pid" ]; then
  echo "The client is not built yet; devsim keeps running until Ctrl-C."
  wait "$devsim_pid"
fi
