#pragma once
// The program's run after the application object exists: the main window with its settings,
// the command line, then either the message loop or the automatic mode. Returns the exit code.

#include <QString>
#include <string>

#include "app/child_window_makers.h"

int RunProgram(const std::string& commandLineText, const QString& programFolder, ChildWindowMakers windows);
