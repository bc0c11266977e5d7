#!/usr/bin/env bash
# Starts the built program on a virtual X server, waits for its main window "Лорвеникс", asks
# it to close as a window manager would, and expects the program to end with exit code 0.
# Every step is bounded: the window must appear within 30 s, the program must end within 60 s.
#
#   smoke_test.sh XVFB PROGRAM WINDOW_TOOL
set -u
xvfb=$1
export LORVENIX_PROGRAM=$2 LORVENIX_WINDOW_TOOL=$3

"$(dirname "$0")/on_xvfb.sh" "$xvfb" bash -c '
  timeout -s KILL 60 "$LORVENIX_PROGRAM" &
  program=$!
  if ! "$LORVENIX_WINDOW_TOOL" "Лорвеникс" 30000; then
    kill -KILL "$program" 2>/dev/null
    wait "$program"
    exit 10
  fi
  wait "$program"
  code=$?
  echo "program ended with exit code $code"
  exit "$code"
'
