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
  rm -f devsim.sock devsim.out
  ./devsim devsim.ini --control devsim.sock --log devsim.log </dev/null >devsim.out &
  devsim_pid=$!
  trap 'kill "$devsim_pid" 2>/dev/null || true' EXIT
  # devsim prints "ready" once every device listens, or ends with the reason in its log.
  for _ in $(seq 200); do
    grep -qx ready devsim.out && break
    if ! kill -0 "$devsim_pid" 2>/dev/null; then
      echo "devsim did not start:" >&2
      tail -n 3 devsim.log >&2 || true
      exit 1
    fi
    sleep 0.1
  done
  if ! grep -qx ready devsim.out; then
    echo "devsim did not get ready within 20 s (log: $build_dir/bin/devsim.log)" >&2
    exit 1
  fi
  echo "devsim serves the sample devices: $(grep '^device ' devsim.out | cut -d' ' -f2- | tr '\n' ' ')"
  echo "  log: $build_dir/bin/devsim.log; commands: bash scripts/devsim-command.sh 'alarm entrance motion 0 1'"
fi

if [ -z "${DISPLAY:-}" ]; then
  echo "No DISPLAY: start an X server (or run under xvfb-run) to see the client."
fi
./ZorvClient
