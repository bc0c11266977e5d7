/*
 * Turns an errno value into its message from the generic error category.
 */
#include "platform/system_error_text.h"

#include <system_error>

namespace platform {

std::string SystemErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

}  // namespace platform
