#pragma once
// The poll by list's services in the program: the process-wide port manager, real read jobs,
// the process-wide settings and the local clock.

#include <filesystem>

#include "lists/logic/poll_services.h"

class TPortManager;

// Jobs write their files into the folder; empty means the program's folder.
PollServices LivePollServices(TPortManager& manager, std::filesystem::path folder = {});
