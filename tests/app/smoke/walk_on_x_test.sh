#!/usr/bin/env bash
# A person's walk through one of the option windows on a real X server: the program starts in a
# scratch folder of its own, the window opens from the main window's buttons, an entry is added
# through its editor by typing, the window is saved and closed, and "Lorvenix.INI" must hold
# what was typed. After every step the visible windows are exactly the ones the step expects:
# a message box nobody asked for fails the walk. Every wait is bounded.
#
#   walk_on_x_test.sh XVFB PROGRAM WINDOW_TOOL PIXEL_TOOL KEYMAP_TOOL WALK
#   WALK: devices, curdata, kept_at_closing, modems, operators, groups or settings
set -u
xvfb=$1
export LORVENIX_X_STEPS=$(realpath "$(dirname "$0")/x_steps.sh")
export LORVENIX_PROGRAM=$2 LORVENIX_WINDOW_TOOL=$3 LORVENIX_PIXEL=$4 LORVENIX_KEYMAP=$5 LORVENIX_WALK=$6

"$(dirname "$0")/on_xvfb.sh" "$xvfb" bash -c '
  set -u
  source "$LORVENIX_X_STEPS"
  scratch=$(mktemp -d)
  trap "kill -KILL \$program 2>/dev/null; rm -rf \"$scratch\"" EXIT
  cp "$LORVENIX_PROGRAM" "$scratch/lorvenix"
  fail() { echo "$LORVENIX_WALK: $*"; visible_windows | sed "s/^/  visible: /"; exit 1; }

  # Where the main window puts its buttons (its own fixed layout), and where the child windows,
  # which fill its working area, put theirs.
  setup_x=72 setup_y=475 options_x=215 cur_data_x=72 cur_data_y=297
  devices_y=124 groups_y=168 modems_y=212 operators_y=256 settings_y=300
  list_column_x=674 list_add_y=43 list_close_y=516 list_first_row_x=300 list_first_row_y=47
  list_to_current_y=183 list_current_y=183
  simple_edit_x=662 simple_edit_y=44 simple_add_y=71 simple_close_y=516

  (cd "$scratch" && timeout -s KILL 200 ./lorvenix) &
  program=$!
  wait_for 300 has_main_window || fail "no main window"
  main=$(main_window)
  # The Cyrillic letters the walk types get keys of their own.
  "$LORVENIX_KEYMAP" "Котельная Шлюз Мегафон Резерв Да" || fail "no keys for the letters"
  expect_windows "Лорвеникс" || fail "more than the main window at the start"
  at() { press_in "$main" "$1" "$2"; }

  # The main window'"'"'s button column shows exactly when no child window covers it.
  column_shown() {
    eval "$(xdotool getwindowgeometry --shell "$main")"
    [ "$("$LORVENIX_PIXEL" $((X + 3)) $((Y + 300)))" = "128 128 255" ]
  }
  column_covered() { ! column_shown; }
  list_covered() {
    eval "$(xdotool getwindowgeometry --shell "$main")"
    [ "$("$LORVENIX_PIXEL" $((X + 300)) $((Y + 300)))" != "255 255 255" ]
  }
  open_child() {  # open_child X Y: presses a main window button; a child window must cover the column
    at "$1" "$2"
    wait_for 100 column_covered || fail "no child window opened"
    expect_windows "Лорвеникс" || fail "a window opened with the child window"
  }
  close_child() {  # close_child X Y [QUESTION]: presses the close button, answers Yes to the question
    at "$1" "$2"
    if [ $# -eq 3 ]; then
      expect_windows "Лорвеникс" "$3" || fail "no question \"$3\" at closing"
      keys_in "$(window_named "$3")" Return || fail "no answer to \"$3\""
    fi
    wait_for 100 column_shown || fail "the child window did not close"
    expect_windows "Лорвеникс" || fail "a window stayed or opened at closing"
  }
  # The entry editors have no title of their own: the one other window of the program.
  root=$(xdotool search --maxdepth 0 --name "")
  editor() { xdotool search --onlyvisible --maxdepth 1 --name "" 2>/dev/null | grep -vx -e "$main" -e "$root" | head -1; }
  has_editor() { [ -n "$(editor)" ]; }
  open_editor() {
    at $list_column_x $list_add_y
    wait_for 100 has_editor || fail "no entry editor"
    expect_windows "Лорвеникс" "Лорвеникс" || fail "a window opened with the editor"
    dialog=$(editor)
  }
  editor_gone() { ! xdotool search --onlyvisible --maxdepth 1 --name "" 2>/dev/null | grep -qx "$dialog"; }
  in_editor() { press_in "$dialog" "$1" "$2"; }
  editor_ok() {
    # "Ok" stands at the foot of the editor, right of the middle.
    eval "$(xdotool getwindowgeometry --shell "$dialog")"
    press_in "$dialog" $((WIDTH - 140)) $((HEIGHT - 23))
    wait_for 100 editor_gone || fail "the editor did not close on Ok"
    expect_windows "Лорвеникс" || fail "a message with Ok"
  }
  ini() { iconv -f CP1251 -t UTF-8 "$scratch/Lorvenix.INI" | tr -d "\r"; }
  ini_has() { ini 2>/dev/null | grep -qxF "$1"; }
  expect_ini() { wait_for 100 ini_has "$1" || { ini; fail "the settings file lacks: $1"; }; }

  add_device() {  # the device list: a device on TCP/IP, typed into the device editor
    open_child $options_x $devices_y
    open_editor
    in_editor 283 49                            # "TCP/IP"
    in_editor 258 88; type_in "$dialog" "127.0.0.1"   # the address
    in_editor 258 116; keys_in "$dialog" ctrl+a; type_in "$dialog" "4001"
    in_editor 258 178; type_in "$dialog" "Котельная"  # the comment
    editor_ok
  }
  device="TCP_IP,127.0.0.1:4001,Котельная,0,1,\"Не важно\",0,24,Кернум,Общая"

  at $setup_x $setup_y  # the option buttons
  case "$LORVENIX_WALK" in
    devices)
      add_device
      close_child $list_column_x $list_close_y "ВЫХОД"
      expect_ini "[DialList]"
      expect_ini "I1=$device"
      ;;
    curdata)
      add_device
      at $list_first_row_x $list_first_row_y    # selects the device
      at $list_column_x $list_to_current_y      # "В текущие"
      expect_windows "Лорвеникс" "В текущие" || fail "no question before copying"
      type_in "$(window_named "В текущие")" "д" || fail "no answer"   # "Да"; "Нет" is the default
      expect_windows "Лорвеникс" "ТЕКУЩИЕ ДАННЫЕ" || fail "no word that the device was copied"
      expect_ini "[CurDataList]"
      keys_in "$(window_named "ТЕКУЩИЕ ДАННЫЕ")" Return || fail "no answer"
      expect_windows "Лорвеникс" || fail "a message after copying"
      close_child $list_column_x $list_close_y "ВЫХОД"
      open_child $cur_data_x $cur_data_y         # the current-data list shows the copy
      close_child $list_column_x $list_close_y
      expect_ini "I1=$device"
      [ "$(ini | grep -c "^I1=$device\$")" -eq 2 ] || { ini; fail "the device is not in both lists"; }
      # "Текущий" opens the current-values window in front of the list, whose white rows it
      # covers; it tells of its line in the window, not in a message box.
      open_child $cur_data_x $cur_data_y
      at $list_first_row_x $list_first_row_y
      at $list_column_x $list_current_y
      wait_for 100 list_covered || fail "no current-values window in front of the list"
      expect_windows "Лорвеникс" || fail "a message with the current-values window"
      closing_question="Завершение программы"  # a window is still open
      ;;
    kept_at_closing)
      # The program closed with a changed list: "Отмена" to the list'"'"'s own question keeps the
      # program running with the change, and the list saves it later on.
      add_device
      "$LORVENIX_WINDOW_TOOL" "Лорвеникс" 10000 || fail "the main window is gone"
      expect_windows "Лорвеникс" "Завершение программы" || fail "no question at closing"
      type_in "$(window_named "Завершение программы")" "д" || fail "no answer"  # "Да"
      wait_for 100 has_window "ВЫХОД" || fail "the list did not ask to save"
      keys_in "$(window_named "ВЫХОД")" Escape || fail "no answer to the list"  # "Отмена"
      expect_windows "Лорвеникс" || fail "the shutdown went on"
      column_covered || fail "the list was closed"
      ini_has "I1=$device" && fail "saved though the person chose Отмена"
      close_child $list_column_x $list_close_y "ВЫХОД"
      expect_ini "I1=$device"
      ;;
    modems)
      open_child $options_x $modems_y
      open_editor
      in_editor 30 76                             # "TCP/IP (Ethernet, ...)"
      in_editor 310 114; type_in "$dialog" "127.0.0.1"
      in_editor 310 142; keys_in "$dialog" ctrl+a; type_in "$dialog" "4002"
      in_editor 310 170; type_in "$dialog" "Шлюз"
      editor_ok
      close_child $list_column_x $list_close_y "ВЫХОД"
      expect_ini "[ModemList]"
      # Serving every operator is the one name "Не важно" in quotes, in the comma text of the entry.
      expect_ini "I1=TCP_IP,127.0.0.1:4002,Шлюз,0,1,\"\"\"Не важно\"\"\",0,24,ATZ,19200,TN"
      ;;
    operators|groups)
      if [ "$LORVENIX_WALK" = operators ]; then
        open_child $options_x $operators_y; section=OperatorList; name=Мегафон
      else
        open_child $options_x $groups_y; section=GroupList; name=Резерв
      fi
      at $simple_edit_x $simple_edit_y; type_in "$main" "$name"
      at $simple_edit_x $simple_add_y         # "Добавить": saved at once
      expect_ini "[$section]"
      expect_ini "I1=$name"
      expect_windows "Лорвеникс" || fail "a message with adding"
      close_child $simple_edit_x $simple_close_y
      ;;
    settings)
      at $options_x $settings_y
      wait_for 100 has_window "Настройки" || fail "no settings dialog"
      expect_windows "Лорвеникс" "Настройки" || fail "a window opened with the settings"
      dialog=$(window_named "Настройки")
      in_editor 29 55                          # "Включить кнопку "Один прибор"" off
      in_editor 237 24                         # the page "Модемы"
      in_editor 385 56; keys_in "$dialog" ctrl+a; type_in "$dialog" "45"
      eval "$(xdotool getwindowgeometry --shell "$dialog")"
      press_in "$dialog" $((WIDTH - 137)) $((HEIGHT - 23))  # "Ok"
      wait_for 100 has_no_window "Настройки" || fail "the settings dialog did not close on Ok"
      expect_windows "Лорвеникс" || fail "a message with Ok"
      expect_ini "[Options]"
      keys_written=$(ini | sed -n "/^\[Options\]/,/^\[/p" | grep -o "^[A-Za-z0-9_]*=" | tr -d "=" | tr "\n" " ")
      expected="RS232_PortName RS232_Speed DialTimeOut DialMAXNum RTS_CTS_Active ReadHourArchFlag GlobalCurDataIfModemFlag GlobalMaxConnections OnOneDevice OnArchivator OnDialList OnCurrentDataList "
      [ "$keys_written" = "$expected" ] || { ini; fail "the keys written: $keys_written"; }
      expect_ini "DialTimeOut=45"
      expect_ini "OnOneDevice=0"
      expect_ini "OnArchivator=1"
      ;;
    *) fail "no such walk" ;;
  esac

  # The program ends as a person ends it: its window asked to close.
  closing_question=${closing_question:-}
  "$LORVENIX_WINDOW_TOOL" "Лорвеникс" 10000 || fail "the main window is gone"
  if [ -n "$closing_question" ]; then
    expect_windows "Лорвеникс" "$closing_question" || fail "no question at the end"
    type_in "$(window_named "$closing_question")" "д" || fail "no answer at the end"  # "Да"
  fi
  wait_for 300 bash -c "! kill -0 $program 2>/dev/null" || fail "the program did not end"
  wait "$program"
  code=$?
  [ "$code" -eq 0 ] || fail "the program ended with exit code $code"
  echo "$LORVENIX_WALK: walked"
'
