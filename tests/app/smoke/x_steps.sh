# Steps a person takes on the X server, for the tests that drive the program with xdotool.
# Sourced by those tests inside on_xvfb.sh; every wait is bounded.

wait_for() {  # wait_for TENTHS COMMAND...: polls the command until it succeeds
  local tenths=$1; shift
  for ((i = 0; i < tenths; ++i)); do "$@" && return 0; sleep 0.1; done
  return 1
}
main_window() { xdotool search --onlyvisible --name "^Лорвеникс$" 2>/dev/null | head -1; }
has_main_window() { [ -n "$(main_window)" ]; }
press() {  # press X Y, relative to the main window's top left corner
  local window; window=$(main_window)
  eval "$(xdotool getwindowgeometry --shell "$window")"
  xdotool mousemove $((X + $1)) $((Y + $2)) click 1
}
