#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -x build/app/lorvenix ]; then
  exec build/app/lorvenix "$@"
fi
echo "Everything is built, but the program window is not built yet: see README.md for what works today."
echo "The device simulator is there to try: build/sim/lorvenix_sim_device --help"
