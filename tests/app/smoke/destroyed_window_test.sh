#!/usr/bin/env bash
# Starts the program on a virtual X server, waits for its main window and destroys it outright,
# as the X server does when a window is forced away; the program must end within 30 s.
#
#   destroyed_window_test.sh XVFB PROGRAM WINDOW_TOOL
set -u
xvfb=$1
export LORVENIX_PROGRAM=$2 LORVENIX_WINDOW_TOOL=$3

"$(dirname "$0")/on_xvfb.sh" "$xvfb" bash -c '
  timeout -s KILL 30 "$LORVENIX_PROGRAM" &
  program=$!
  if ! "$LORVENIX_WINDOW_TOOL" "Лорвеникс" 20000 destroy; then
    kill -KILL "$program" 2>/dev/null
    wait "$program"
    exit 10
  fi
  wait "$program"
  code=$?
  echo "program ended with exit code $code"
  # 137: still running when the bound ran out.
  [ "$code" -ne 137 ]
'
