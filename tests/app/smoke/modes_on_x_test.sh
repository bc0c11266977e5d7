#!/usr/bin/env bash
# The program's command-line modes on a real X server, each driven as a person drives it: the
# pointer on the reading window's controls, the keyboard in its number box and in the message
# boxes, the main window closed as a window manager closes it. The devices are the simulator's:
# the sample meter on a pseudo-terminal or loopback TCP, behind a simulated Hayes modem of the
# modem pool, or inside a simulated archiver. What each case checks is the person's view: the
# window or message box that appears, a button that turns black (enabled) or grey, the meter's
# files, "History.INI", the line given back and the exit code. Every wait is bounded.
#
#   modes_on_x_test.sh CASE XVFB PROGRAM SIMULATOR SAMPLE_METER ARCHIVER WINDOW_TOOL INK_TOOL
#
# CASE is one of the case_* functions below, without the prefix.
set -u

if [ "${1:-}" != "--on-x" ]; then
  export LORVENIX_PROGRAM=$3 LORVENIX_SIM=$4 LORVENIX_SAMPLE=$5 LORVENIX_ARCHIVER=$6
  export LORVENIX_WINDOW_TOOL=$7 LORVENIX_INK_TOOL=$8
  exec "$(dirname "$0")/on_xvfb.sh" "$2" "$0" --on-x "$1"
fi
source "$(dirname "$0")/x_steps.sh"

scratch=$(mktemp -d)
simulators=()
program=
cleanup() {
  [ -n "$program" ] && kill_program
  stop_simulators
  rm -rf "$scratch"
}
trap cleanup EXIT
cp "$LORVENIX_PROGRAM" "$scratch/lorvenix"
cd "$scratch"

fail() {
  echo "FAILED: $*"
  ls "$scratch"
  exit 1
}
expect_exit_code() {  # expect_exit_code CODE TENTHS
  wait_for_exit "$2"
  echo "the program ended with exit code $exit_code"
  [ "$exit_code" -eq "$1" ] || fail "exit code $exit_code, expected $1"
}
ini_line() { printf '%s\r\n' "$@"; }
# A reading of the sample meter writes its days, hours and journal; the archiver's download of
# it writes its days, hours and totals.
meter_files=(10042_Days.ARH 10042_Hours.ARH 10042_Jurnal.DAT)
files_written() {
  for file in "${meter_files[@]}"; do
    [ -s "$file" ] || return 1
  done
}
history_has() {  # history_has SECTION LINE
  awk -v section="[$1]" -v line="$2" '{ sub(/\r$/, "") } /^\[/ { in_section = ($0 == section) }
                                       in_section && $0 == line { found = 1 } END { exit !found }' History.INI
}

# "Считать всё" once the reading window shows it enabled; the meter's files written and the
# button back to black when the job has ended.
read_everything() {
  wait_for 300 reading_enabled read_all || fail "\"Считать всё\" is not enabled"
  press_reading read_all
  wait_for 600 files_written || fail "the meter's files were not written"
  wait_for 300 reading_enabled read_all || fail "the job did not end"
}
type_number() {  # the person clicks into the number box and types
  press_reading number
  type_in "$(main_window)" "$1"
}
start_tcp_meter() {
  start_simulator tcp_port --tcp 0 --device "$LORVENIX_SAMPLE" || fail "the simulator did not start"
  port=$(head -1 tcp_port)
}
start_modem_pool() {  # start_modem_pool SIMULATOR_OPTION...: a Hayes modem for 5551234, in the pool
  start_simulator modem_port --tcp 0 --dial 5551234="$LORVENIX_SAMPLE" "$@" || fail "the modem did not start"
  modem_port=$(head -1 modem_port)
  # One modem behind a loopback converter, for any operator, all day.
  ini_line "[ModemList]" "ItemsNumber=1" "I1=TCP_IP,127.0.0.1:$modem_port,sim,0,1,,0,24,\"AT&F E1\",19200,TN" \
    >Lorvenix.INI
}
start_archiver() {
  meter_files=(10042_Days.ARH 10042_Hours.ARH 10042_Total.ARH)
  start_simulator archiver_line --pty --device "$LORVENIX_ARCHIVER" || fail "the archiver did not start"
  ini_line "[Options]" "RS232_PortName=$(head -1 archiver_line)" >Lorvenix.INI
}
# The question "Архиватор уже подключен к компьютеру?" answered: its default is "Нет", so "Да"
# is one step back along the buttons.
answer_archiver_question() {
  wait_for 300 has_window "Архиватор" || fail "no archiver question"
  keys_in "$(window_named "Архиватор")" "$@" || fail "the question went away"
}
dial() {
  wait_for 300 reading_enabled dial || fail "no \"Соединить\": not the modem kind"
  press_reading dial
}

# ---- the cases ----

# Mode 1 without a history: the direct kind; the person types the pseudo-terminal as the port.
case_1_direct() {
  start_simulator line --pty --device "$LORVENIX_SAMPLE" || fail "the simulator did not start"
  local pty; pty=$(head -1 line)
  run_program /1
  wait_for 300 reading_enabled read_all || fail "no reading window"
  type_number "$pty"
  read_everything
  history_has Options OldConnectType=0 || fail "the direct kind was not remembered"
  history_has DIRECT "0=$pty" || fail "the port was not remembered"
  press_reading cancel
  # The reading window has closed, so the main window closes without a question.
  ask_main_window_to_close || fail "no main window"
  expect_exit_code 0 300
}

# Mode 6 opens the kind used last (TCP/IP here, with its address) and ends with the window.
case_6_last_kind() {
  start_tcp_meter
  ini_line "[Options]" "OldConnectType=2" "[TCP_IP]" "0=127.0.0.1:$port" >History.INI
  run_program /6
  read_everything
  wait_for 300 tcp_line_down "$port" || fail "the job kept its line"
  press_reading cancel
  expect_exit_code 0 300
}

# Mode 5 opens TCP/IP whatever kind was used last.
case_5_tcp() {
  start_tcp_meter
  ini_line "[Options]" "OldConnectType=0" "[DIRECT]" "0=/dev/null" >History.INI
  run_program /5
  wait_for 300 reading_enabled read_all || fail "no reading window"
  type_number "127.0.0.1:$port"
  read_everything
  history_has TCP_IP "0=127.0.0.1:$port" || fail "the address was not remembered"
  history_has Options OldConnectType=2 || fail "the TCP/IP kind was not remembered"
  wait_for 300 tcp_line_down "$port" || fail "the job kept its line"
  press_reading cancel
  ask_main_window_to_close || fail "no main window"
  expect_exit_code 0 300
}

# Mode 2 opens the modem kind: dial, read once connected, close; the modem line goes back.
case_2_modem() {
  start_modem_pool
  ini_line "[Options]" "OldConnectType=2" >History.INI
  run_program /2
  dial_and_read_after type_number 5551234
  history_has MODEM "0=5551234" || fail "the number was not remembered"
  history_has Options OldConnectType=1 || fail "the modem kind was not remembered"
  press_reading cancel
  wait_for 300 tcp_line_down "$modem_port" || fail "the modem line was not given back"
  ask_main_window_to_close || fail "no main window"
  expect_exit_code 0 300
}
dial_and_read_after() {  # dial_and_read_after STEP...: the step (typing the number) before dialling
  wait_for 300 reading_enabled dial || fail "no \"Соединить\": not the modem kind"
  "$@"
  dial
  # Connected: the reading buttons turn black.
  wait_for 400 reading_enabled read_all || fail "the modem did not connect"
  read_everything
}

# Mode 2 with the current values watched over the call, and the meter's end of the call going
# away: the current-values window goes, the modem line is given back and the dial controls come
# back; "Отмена" then closes the reading window, and the main window closes without a question,
# since no other window is left. In a poll the drop is met at once; in the pause between polls
# nobody reads the line, so the next poll, up to 30 s later, meets it.
received_from_modem() {
  ss -tin state established "( dport = :$modem_port )" | grep -o 'bytes_received:[0-9]*' | cut -d: -f2
}
more_received_than() { [ "$(received_from_modem)" -gt "$1" ] 2>/dev/null; }
# The current-values window shows the meter's number once a poll has read its values.
values_shown() { place_enabled 84 77 130 22; }
# Mode 2 dialled to a meter slow with each answer, so that its polls and readings last seconds;
# connected once the reading buttons turn black.
connect_to_a_slow_meter() {
  start_modem_pool --turnaround 300
  run_program /2
  wait_for 300 reading_enabled dial || fail "no \"Соединить\": not the modem kind"
  type_number 5551234
  dial
  wait_for 400 reading_enabled read_all || fail "the modem did not connect"
}
call_drops_while_watched() {  # call_drops_while_watched TENTHS_TO_NOTICE STEP...: the step before the drop
  local notice=$1; shift
  connect_to_a_slow_meter
  before=$(received_from_modem)
  press_reading clear
  "$@"
  kill -USR1 "${simulators[0]}"
  wait_for "$notice" tcp_line_down "$modem_port" || fail "the modem line was not given back"
  wait_for 300 reading_enabled direct || fail "the dial controls did not come back"
  press_reading cancel
  ask_main_window_to_close || fail "no main window"
  expect_exit_code 0 300
}
in_a_poll() { wait_for 300 more_received_than "$before" || fail "no current values were asked for"; }
between_polls() { wait_for 300 values_shown || fail "no current values were shown"; }
case_2_call_drops_in_a_poll() { call_drops_while_watched 300 in_a_poll; }
case_2_call_drops_between_polls() { call_drops_while_watched 600 between_polls; }

# Mode 2, the program closed while the reading window ends a reading broken off with
# "Прервать": the close is taken after the window's own handling, the question is answered
# "Да", and the program ends within its bound.
case_2_close_while_breaking_off() {
  connect_to_a_slow_meter
  press_reading read_all
  wait_for 300 reading_disabled read_all || fail "the reading did not start"
  press_reading dial
  ask_main_window_to_close || fail "no main window"
  wait_for 300 has_window "Завершение программы" || fail "no question"
  keys_in "$(window_named "Завершение программы")" shift+Tab space || fail "the question went away"
  expect_exit_code 0 400
}

# Mode 2, the program closed with "Да" while a modem call is up: the wait box "ЖДИТЕ..." shows,
# drawn, while the call is hung up (the escape with its guard time and "ATH0", which holds the
# program), and a window manager's close sent to the box then is not taken; the program ends as
# usual. The box has no title of its own, so it carries the main window's and is told from it by
# its size. Its text stands in its middle, and the box in the middle of the main window. The look
# at the box is bounded by the hang-up itself, not by a count of looks: on a busy machine a look
# takes long. The modem's guard time of 2 s, still answered within the escape's wait of 3 s, makes
# the hang-up last about 3 s.
wait_box_text_drawn() { place_enabled 343 271 89 24; }
box_drawn_during_hang_up=
wait_box_drawn_or_call_over() {
  if wait_box_text_drawn && tcp_line_up "$modem_port"; then box_drawn_during_hang_up=yes; return 0; fi
  tcp_line_down "$modem_port"
}
case_2_close_wait_box_during_hang_up() {
  start_modem_pool --guard 2000
  run_program /2
  wait_for 300 reading_enabled dial || fail "no \"Соединить\": not the modem kind"
  type_number 5551234
  dial
  wait_for 400 reading_enabled read_all || fail "the modem did not connect"
  ask_main_window_to_close || fail "no main window"
  wait_for 300 has_window "Завершение программы" || fail "no question"
  keys_in "$(window_named "Завершение программы")" shift+Tab space || fail "the question went away"
  "$LORVENIX_WINDOW_TOOL" "Лорвеникс" 10000 277x81 || fail "no wait box"
  tcp_line_up "$modem_port" || fail "the call was hung up before the box was asked to close"
  wait_for 300 wait_box_drawn_or_call_over || fail "the call was not hung up"
  [ -n "$box_drawn_during_hang_up" ] || fail "\"ЖДИТЕ...\" was not drawn while the call was hung up"
  expect_exit_code 0 300
}

# Mode 7 reads the number of the command line and ends with exit code 0 after a good reading.
case_7_connect() {
  start_modem_pool
  run_program /7 /P5551234
  dial_and_read_after true
  press_reading cancel
  expect_exit_code 0 300
}

# Mode 7 with a dial that fails: the dial controls come back and the exit code tells why.
dial_fails_with() {  # dial_fails_with EXIT_CODE SIMULATOR_OPTION...
  local expected=$1; shift
  start_modem_pool "$@"
  run_program /7 /P5551234
  wait_for 300 reading_enabled direct || fail "no reading window"
  dial
  # While dialling the kinds are greyed out; after the failure they are black again.
  wait_for 300 reading_disabled direct || fail "the dial did not start"
  wait_for 300 reading_enabled direct || fail "the dial did not end"
  reading_enabled read_all && fail "reading is offered without a connection"
  press_reading cancel
  expect_exit_code "$expected" 300
}
case_7_busy() { dial_fails_with 1 --result busy --dial-delay 1000; }
case_7_no_answer() { dial_fails_with 2 --result no-answer --dial-delay 1000; }
case_7_modem_error() { dial_fails_with 3 --result error --dial-delay 1000; }

# Mode 4: the question, "Да", the archiver layout; its download writes the meter's files.
case_4_archiver() {
  start_archiver
  run_program /4
  answer_archiver_question shift+Tab space
  read_everything
  press_reading cancel
  ask_main_window_to_close || fail "no main window"
  expect_exit_code 0 300
}

# Mode 9: the same, and the program ends with the window.
case_9_archiver() {
  start_archiver
  run_program /9
  answer_archiver_question shift+Tab space
  read_everything
  press_reading cancel
  expect_exit_code 0 300
}

# Mode 9 answered "Нет": the program ends at once, the main window never shown.
case_9_no() {
  run_program /9
  wait_for 300 has_window "Архиватор" || fail "no archiver question"
  has_main_window && fail "the main window is shown before the answer"
  answer_archiver_question Return
  expect_exit_code 0 300
}

# Mode 4 with a port on which no archiver announces itself (the sample meter never does): the
# check holds the window for its seconds, then says "Архиватор не найден!". What the person did
# meanwhile is carried out after that message, never lost.
start_archiver_check() {
  start_simulator silent_line --pty --device "$LORVENIX_SAMPLE" || fail "the simulator did not start"
  ini_line "[Options]" "RS232_PortName=$(head -1 silent_line)" >Lorvenix.INI
  run_program /4
  answer_archiver_question shift+Tab space
  wait_for 300 reading_enabled read_all || fail "no reading window"
  press_reading read_all
  wait_for 100 reading_disabled read_all || fail "the check did not start"
}
answer_archiver_not_found() {
  wait_for 400 has_window "ОШИБКА СВЯЗИ" || fail "no \"Архиватор не найден!\""
  keys_in "$(window_named "ОШИБКА СВЯЗИ")" Return || fail "the message went away"
}
# The program's close asked during the check: the question comes once the message is answered.
case_4_close_during_check() {
  start_archiver_check
  ask_main_window_to_close || fail "no main window"
  answer_archiver_not_found
  wait_for 100 has_window "Завершение программы" || fail "the close was lost"
  keys_in "$(window_named "Завершение программы")" shift+Tab space || fail "the question went away"
  expect_exit_code 0 300
}
# "Отмена" pressed during the check: the reading window closes once the message is answered
# (its "Отмена" is no longer drawn), and the main window then closes without a question.
case_4_cancel_during_check() {
  start_archiver_check
  press_reading cancel
  answer_archiver_not_found
  wait_for 100 reading_disabled cancel || fail "\"Отмена\" was lost: the reading window is still open"
  ask_main_window_to_close || fail "no main window"
  expect_exit_code 0 100
}

# The device list holds the sample meter on loopback TCP/IP, enabled all day.
list_the_sample_meter() {
  start_tcp_meter
  ini_line "[DialList]" "ItemsNumber=1" "I1=TCP_IP,127.0.0.1:$port,sample,0,1,,0,24,," >Lorvenix.INI
}

# Mode 3: the poll-by-list window; "Текущий" opens the reading window for the device at the
# cursor, with its kind and address, and that window reads it.
case_3_poll() {
  list_the_sample_meter
  run_program /3
  wait_for 300 poll_enabled current || fail "no poll-by-list window"
  press_poll current
  read_everything
  wait_for 300 tcp_line_down "$port" || fail "the job kept its line"
  press_reading cancel
  # Back in the poll-by-list window, which "Закрыть" closes.
  wait_for 300 poll_enabled close || fail "the poll-by-list window is not shown again"
  press_poll close
  ask_main_window_to_close || fail "no main window"
  expect_exit_code 0 300
}

# Mode 3 with the device behind a modem of the pool: "Текущий", "Соединить", "Текущие данные",
# then "Отмена" of the current-values window. The window the person came from, the reading
# window, comes back to the front, not the poll-by-list window opened before it: its "Отмена"
# hangs the call up and closes it, and then the poll-by-list window is in front.
# "Отмена" of the current-values window, at the right of its bottom row.
press_values_cancel() { press_place 680 511 80 22; }
case_3_windows_come_back_in_turn() {
  start_modem_pool
  ini_line "[DialList]" "ItemsNumber=1" "I1=MODEM,5551234,sample,0,1,,0,24,," >>Lorvenix.INI
  run_program /3
  wait_for 300 poll_enabled current || fail "no poll-by-list window"
  press_poll current
  dial
  wait_for 400 reading_enabled read_all || fail "the modem did not connect"
  press_reading clear
  wait_for 300 values_shown || fail "no current values were shown"
  press_values_cancel
  wait_for 300 reading_enabled read_all || fail "the reading window did not come back to the front"
  press_reading cancel
  wait_for 300 tcp_line_down "$modem_port" || fail "the call stayed up"
  wait_for 300 poll_enabled close || fail "the poll-by-list window did not come back to the front"
  press_poll close
  ask_main_window_to_close || fail "no main window"
  expect_exit_code 0 300
}

# Mode 8: "ПУСК" polls the list; once every device is read, "Закрыть" ends the program.
case_8_poll() {
  list_the_sample_meter
  run_program /8
  wait_for 300 poll_enabled start || fail "no poll-by-list window with \"ПУСК\""
  press_poll start
  wait_for 600 files_written || fail "the meter's files were not written"
  # The read device is taken off the list's checks, so nothing is left to start.
  wait_for 300 poll_disabled start || fail "the device stayed in the poll"
  wait_for 300 tcp_line_down "$port" || fail "the poll kept its line"
  # The window closes only once the run has stopped, which "Текущий" shows by turning black.
  wait_for 300 poll_enabled current || fail "the run did not stop"
  press_poll close
  expect_exit_code 0 300
}

# Mode 8, the program closed while the poll's modem dials. The question box tells a window
# manager that it has no close, where the main window has one. A close request that reaches it
# anyway (a window manager's close, or one more meant for the main window) is no answer: the box
# stays until "Да" is pressed, and then the dial is broken off and the program ends long before
# the modem would connect.
offers_no_close() {  # offers_no_close TITLE: the window is there and its hints forbid a close
  "$LORVENIX_WINDOW_TOOL" "$1" 10000 offers-close
  [ $? -eq 3 ]
}
case_8_close_while_dialling() {
  start_simulator modem_port --tcp 0 --dial 5551234="$LORVENIX_SAMPLE" --dial-delay 30000 ||
    fail "the modem did not start"
  modem_port=$(head -1 modem_port)
  # The modem and the device for any operator, "Не важно" in the file's code page.
  ini_line "[ModemList]" "ItemsNumber=1" \
    "I1=TCP_IP,127.0.0.1:$modem_port,sim,0,1,\"\"\"Не важно\"\"\",0,24,\"AT&F E1\",19200,TN" \
    "[DialList]" "ItemsNumber=1" "I1=MODEM,5551234,sample,0,1,\"Не важно\",0,24,Кернум,Общая" |
    iconv -f UTF-8 -t CP1251 >Lorvenix.INI
  run_program /8
  wait_for 300 poll_enabled start || fail "no poll-by-list window with \"ПУСК\""
  press_poll start
  wait_for 300 tcp_line_up "$modem_port" || fail "the poll did not take the modem"
  ask_main_window_to_close || fail "no main window"
  wait_for 300 has_window "Завершение программы" || fail "no question"
  offers_no_close "Завершение программы" || fail "the question offers a window manager's close"
  "$LORVENIX_WINDOW_TOOL" "Лорвеникс" 10000 offers-close || fail "the main window offers no close"
  "$LORVENIX_WINDOW_TOOL" "Завершение программы" 10000 || fail "the question went away"
  keys_in "$(window_named "Завершение программы")" shift+Tab space || fail "the question went away unanswered"
  expect_exit_code 0 150
  files_written && fail "the call went on after \"Да\""
  true
}

# What ends without a reading window: a mode that misses its number or address, and a command
# line that is not valid. Each says so in a message box, and the exit code is 3.
case_without_window() {
  local arguments
  for arguments in "/7" "/I /U502" "/0" "/1 -style"; do
    echo "command line: $arguments"
    run_program $arguments
    wait_for 300 has_window "ОШИБКА КОМАНДНОЙ СТРОКИ" || fail "no message for $arguments"
    has_main_window && fail "the main window is shown for $arguments"
    keys_in "$(window_named "ОШИБКА КОМАНДНОЙ СТРОКИ")" Return || fail "the message went away"
    expect_exit_code 3 300
  done
}

"case_$2" || fail "case $2"
echo "case $2 passed"
