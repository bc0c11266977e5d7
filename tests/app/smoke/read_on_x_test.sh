#!/usr/bin/env bash
# A person's reading on a real X server: the program in mode I against the simulator's sample
# meter on loopback, "Считать всё" pressed with the pointer, the files written, "Отмена" pressed,
# exit code 0; then the same against an address where nothing answers, exit code 3. The program
# runs from a scratch folder of its own, where it writes its files. Every wait is bounded.
#
#   read_on_x_test.sh XVFB PROGRAM SIMULATOR SAMPLE_METER
set -u
xvfb=$1
export LORVENIX_X_STEPS=$(realpath "$(dirname "$0")/x_steps.sh")
export LORVENIX_PROGRAM=$2 LORVENIX_SIM=$3 LORVENIX_SAMPLE=$4

"$(dirname "$0")/on_xvfb.sh" "$xvfb" bash -c '
  set -u
  scratch=$(mktemp -d)
  trap "rm -rf \"$scratch\"" EXIT
  cp "$LORVENIX_PROGRAM" "$scratch/lorvenix"

  source "$LORVENIX_X_STEPS"
  read_at() {  # read_at PORT WAIT_FILE: runs mode I, presses the buttons; the exit code
    (cd "$scratch" && timeout -s KILL 90 ./lorvenix /I /X127.0.0.1 /U"$1") &
    local program=$!
    if ! wait_for 300 has_main_window; then echo "no main window"; kill -KILL $program; return 10; fi
    # The reading window is drawn inside the main window, which X does not see; a press that
    # came too early is repeated until the reading has begun, which writes the address into
    # the history first.
    for ((try = 0; try < 30; ++try)); do
      press_reading read_all
      wait_for 10 grep -q "127.0.0.1:$1" "$scratch/History.INI" 2>/dev/null && break
    done
    if [ -n "$2" ]; then
      wait_for 300 test -e "$scratch/$2" || echo "no $2 written"
      # The job gives its line back after its last code.
      wait_for 300 tcp_line_down "$1"
    fi
    press_reading cancel
    wait $program
  }

  "$LORVENIX_SIM" --tcp 0 --device "$LORVENIX_SAMPLE" > "$scratch/port" &
  simulator=$!
  wait_for 100 test -s "$scratch/port" || { echo "the simulator did not start"; exit 11; }
  port=$(head -1 "$scratch/port")

  read_at "$port" "10042_CUR.DAT"
  good=$?
  kill $simulator; wait $simulator 2>/dev/null
  ls "$scratch"
  echo "reading of the sample meter ended with exit code $good"
  [ "$good" -eq 0 ] || exit 20
  for file in 10042_Days.ARH 10042_Hours.ARH 10042_Jurnal.DAT 10042_CUR.DAT; do
    [ -s "$scratch/$file" ] || { echo "missing $file"; exit 21; }
  done

  rm -f "$scratch"/*.ARH "$scratch"/*.DAT "$scratch/History.INI"
  read_at 1 ""
  none=$?
  echo "reading where nothing answers ended with exit code $none"
  [ "$none" -eq 3 ] || exit 22
  grep -q "127.0.0.1:1" "$scratch/History.INI" || { echo "the reading did not start"; exit 23; }
'
