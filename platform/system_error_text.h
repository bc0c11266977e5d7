#pragma once
// The system's own text for an errno value, the stand-in for the system error texts.

#include <string>

namespace platform {

std::string SystemErrorText(int error);

}  // namespace platform
