# Steps a person takes on the X server, for the tests that drive the program with xdotool.
# Sourced by those tests inside on_xvfb.sh; every wait is bounded.

wait_for() {  # wait_for TENTHS COMMAND...: polls the command until it succeeds
  local tenths=$1; shift
  for ((i = 0; i < tenths; ++i)); do "$@" && return 0; sleep 0.1; done
  return 1
}

# Windows by their titles. The X server of a test has no window manager, so every visible
# top-level window is one of the program's: its main window, a dialog, a message box.
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
has_window() { [ -n "$(window_named "$1")" ]; }
has_no_window() { [ -z "$(window_named "$1")" ]; }
# The entry editors have no title of their own and carry the program's name too: a test that
# opens one keeps the main window's id from before.
main_window() { window_named "Лорвеникс"; }
has_main_window() { has_window "Лорвеникс"; }
# The titles of the visible top-level windows, sorted, one a line; a window without a title
# (a tool tip, a menu) counts as "?".
visible_windows() {
  local root window; root=$(xdotool search --maxdepth 0 --name "" 2>/dev/null)
  for window in $(xdotool search --onlyvisible --maxdepth 1 --name "" 2>/dev/null); do
    [ "$window" = "$root" ] && continue
    local title; title=$(xdotool getwindowname "$window" 2>/dev/null)
    echo "${title:-?}"
  done | sort
}
# True when the visible windows are exactly the titles given, no more and no fewer.
only_windows() { [ "$(visible_windows)" = "$(printf '%s\n' "$@" | sort)" ]; }
# Waits until the visible windows are exactly the titles given; says which there are if not.
expect_windows() {
  wait_for 100 only_windows "$@" && return 0
  echo "expected the windows: $* -- but there are:"
  visible_windows | sed 's/^/  /'
  return 1
}

press_in() {  # press_in WINDOW X Y, relative to the window's top left corner
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
  # The pointer leaves at once, so no tool tip opens a window of its own.
  xdotool mousemove 0 0
}
press() { press_in "$(main_window)" "$1" "$2"; }  # press X Y, in the main window

# Keys and text go to the window that has the keyboard focus, so each step waits until the
# window it means has it: with no window manager the focus moves only when the program moves it.
# Text goes key by key, each key named by its character (U041A for "К"): xdotool then presses
# a key the keyboard has, where its own typing binds a spare key for a moment per letter, which
# the program may read only after the binding has moved on and so lose the letter. Letters the
# keyboard lacks get keys of their own first (lorvenix_x11_keymap). The text is taken as UTF-8.
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
keys_in() {  # keys_in WINDOW KEY...
  local window=$1; shift
  wait_for 100 has_focus "$window" || { echo "no keyboard focus on window $window"; return 1; }
  xdotool key --delay 20 "$@"
}
type_in() {  # type_in WINDOW TEXT
  local LC_ALL=C.UTF-8 names=() i
  for ((i = 0; i < ${#2}; ++i)); do names+=("$(printf "U%04X" "'${2:i:1}")"); done
  keys_in "$1" "${names[@]}"
}
