#!/usr/bin/env bash
# Runs a command on a virtual X server of its own. Xvfb chooses a free display number itself
# (-displayfd) and writes it only once it accepts connections, so tests that start at the same
# time never share or race for a display, and nothing waits a fixed time for the server.
# -noreset: by default the server resets whenever its last client leaves, and a client that
# connects during the reset is refused; the tests' own short-lived xdotool calls would make the
# program's start fail now and then ("нет X-дисплея").
#
#   on_xvfb.sh XVFB COMMAND [ARGUMENT...]
set -u
xvfb=$1
shift

display_file=$(mktemp)
"$xvfb" -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$display_file"' EXIT

for ((i = 0; i < 300; ++i)); do
  [ -s "$display_file" ] && break
  kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start"; exit 12; }
  sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb gave no display within 30 s"; exit 12; }

export DISPLAY=":$(head -1 "$display_file")"
export QT_QPA_PLATFORM=xcb
"$@"
