# Steps a person takes on the X server, for the tests that drive the program with xdotool.
# Sourced by those tests inside on_xvfb.sh; every wait is bounded. The tools the steps use:
# LORVENIX_INK_TOOL (lorvenix_x11_ink) for the ink checks, LORVENIX_WINDOW_TOOL
# (lorvenix_x11_window) for closing the main window as a window manager does.

wait_for() {  # wait_for TENTHS COMMAND...: polls the command until it succeeds
  local tenths=$1 i; shift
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
ask_main_window_to_close() { "$LORVENIX_WINDOW_TOOL" "Лорвеникс" 10000; }

# ---- places in the main window: left, top, width, height from its top left corner ----

press_place() {  # press_place LEFT TOP WIDTH HEIGHT: presses the middle
  press $(($1 + $3 / 2)) $(($2 + $4 / 2))
}
place_enabled() {  # place_enabled LEFT TOP WIDTH HEIGHT: a caption drawn black there, not grey
  local window ink
  window=$(main_window)
  [ -n "$window" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$window")"
  ink=$("$LORVENIX_INK_TOOL" $((X + $1 + 6)) $((Y + $2 + 4)) $(($3 - 12)) $(($4 - 8))) || return 1
  [ "$ink" -gt 0 ]
}

# The reading window fills the main window's working area: its client area starts 4 pixels
# right of and 24 below the main window's top left corner (the child frame and its title). Its
# controls have fixed places there (for the kinds, the caption beside the circle).
declare -gA READING_CONTROL=(
  [direct]="36 24 100 20" [modem]="36 46 100 20" [tcp]="36 68 100 20"
  [number]="236 20 160 24" [dial]="456 18 110 28"
  [read_all]="205 476 120 32" [read_new]="331 476 120 32" [clear]="457 476 130 32" [cancel]="593 476 120 32"
)
reading_place() {
  local place=(${READING_CONTROL[$1]})
  echo $((4 + place[0])) $((24 + place[1])) "${place[2]}" "${place[3]}"
}
press_reading() { press_place $(reading_place "$1"); }
reading_enabled() { place_enabled $(reading_place "$1"); }
reading_disabled() { ! reading_enabled "$1"; }

# The poll-by-list window lays its buttons out itself; their column at the right holds them
# at these places in the main window.
declare -gA POLL_CONTROL=([start]="563 62 181 21" [current]="563 90 181 21" [close]="563 144 181 21")
press_poll() { press_place ${POLL_CONTROL[$1]}; }
poll_enabled() { place_enabled ${POLL_CONTROL[$1]}; }
poll_disabled() { ! poll_enabled "$1"; }

# ---- the program and its lines ----

start_simulator() {  # start_simulator OUTPUT ARGUMENT...: the simulator; its first line is ready
  local output=$1; shift
  "$LORVENIX_SIM" "$@" >"$output" &
  simulators+=($!)
  wait_for 100 test -s "$output"
}
stop_simulators() {
  for pid in "${simulators[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  simulators=()
}
run_program() {  # run_program ARGUMENT...: the program in $scratch, bounded; its pid in $program
  (cd "$scratch" && exec timeout -s KILL 200 ./lorvenix "$@") &
  program=$!
}
program_ended() { ! kill -0 "$program" 2>/dev/null; }
kill_program() {  # the program under its bound, then the bound itself
  pkill -KILL -P "$program" 2>/dev/null
  kill -KILL "$program" 2>/dev/null
}
wait_for_exit() {  # wait_for_exit TENTHS: the program's exit code in $exit_code; 124 when it still ran
  if ! wait_for "$1" program_ended; then
    kill_program
    wait "$program" 2>/dev/null
    exit_code=124
    return
  fi
  wait "$program"
  exit_code=$?
}
tcp_line_up() { ss -tn state established "( dport = :$1 )" | grep -q 127.0.0.1; }
tcp_line_down() { ! tcp_line_up "$1"; }
