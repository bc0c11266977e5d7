#!/usr/bin/env bash
# Installs what is missing, builds the program and the device simulator (not the tests), and
# starts the program with the arguments given.
#
#   scripts/run.sh [PROGRAM ARGUMENTS]
#   scripts/run.sh --demo    a first reading without equipment: the simulator serves a sample
#                            meter on 127.0.0.1:10001 while the program runs in a scratch folder;
#                            "Один прибор", TCP/IP (its address is already in the list), press
#                            "Считать всё" and the meter's files appear in that folder. The
#                            simulator ends with the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
echo "Building the program and the device simulator (several minutes the first time)..."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target lorvenix lorvenix_sim_device

if [ "${1:-}" != "--demo" ]; then
  exec build/app/lorvenix "$@"
fi

# The program writes its settings, its history and the meters' files beside itself, so the demo
# runs a copy of it in a folder of its own.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lorvenix-demo-XXXXXX")
cp build/app/lorvenix "$scratch/"
build/sim/lorvenix_sim_device --tcp 10001 --device sim/sample_meter.txt >"$scratch/simulator.log" 2>&1 &
simulator=$!
trap 'kill "$simulator" 2>/dev/null; wait "$simulator" 2>/dev/null || true' EXIT
# The simulator prints its port once it listens; a port already in use ends it with a message
# in the same log.
for ((i = 0; i < 50; ++i)); do
  grep -qx 10001 "$scratch/simulator.log" && break
  kill -0 "$simulator" 2>/dev/null || break
  sleep 0.1
done
if ! grep -qx 10001 "$scratch/simulator.log"; then
  echo "The simulator could not start: $(cat "$scratch/simulator.log")" >&2
  exit 1
fi
# The address goes into the program's own history of TCP/IP addresses, so that choosing TCP/IP
# offers it at once.
printf '[TCP_IP]\r\n0=127.0.0.1:10001\r\n' >"$scratch/History.INI"
echo "A sample meter answers on 127.0.0.1:10001 (sim/sample_meter.txt)."
echo "In the program: \"Один прибор\", TCP/IP (address 127.0.0.1:10001), \"Считать всё\"."
echo "The files appear in $scratch"
status=0
(cd "$scratch" && ./lorvenix) || status=$?
echo "The program ended (exit code $status). The folder $scratch holds:"
ls "$scratch"
exit "$status"
