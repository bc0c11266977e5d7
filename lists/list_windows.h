#pragma once
// The list windows the main window's buttons open, handed over through the makers the main
// window declares, so that the program's shell needs no list window of its own.

#include "app/child_window_makers.h"

void AddListWindows(ChildWindowMakers& makers);
