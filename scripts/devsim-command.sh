#!/usr/bin/env bash
# Sends one command to the devsim that scripts/run.sh started and prints its answer, e.g.
#   bash scripts/devsim-command.sh devices
#   bash scripts/devsim-command.sh 'alarm entrance motion 0 1'
#   bash scripts/devsim-command.sh 'drop warehouse all'
set -euo pipefail
cd "$(dirname "$0")/.."
socket=${ZORV_DEVSIM_SOCKET:-${ZORV_BUILD_DIR:-build}/bin/devsim.sock}
if [ ! -S "$socket" ]; then
  echo "no devsim control socket at $socket (is scripts/run.sh running?)" >&2
  exit 1
fi
/usr/bin/python3 - "$socket" "$*" <<'PY'
import socket, sys
with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
    s.settimeout(10)
    s.connect(sys.argv[1])
    s.sendall(sys.argv[2].encode() + b"\n")
    answer = b""
    while not answer.endswith(b"\n"):
        chunk = s.recv(4096)
        if not chunk:
            break
        answer += chunk
print(answer.decode().strip())
PY
