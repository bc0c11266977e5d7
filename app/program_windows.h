#pragma once
// The windows of the program that exist today, as the main window's buttons and command-line
// modes open them.

#include "app/child_window_makers.h"

ChildWindowMakers ProgramWindows();
