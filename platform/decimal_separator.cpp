#include "platform/decimal_separator.h"

#include <atomic>
#include <clocale>
#include <locale>

namespace platform {
namespace {
std::atomic<char> separator{'.'};
}

void LoadDecimalSeparatorFromLocale() {
    try {
        std::locale user("");  // the environment's locale, without touching the global C locale
        separator.store(std::use_facet<std::numpunct<char>>(user).decimal_point());
    } catch (const std::runtime_error&) {
        separator.store('.');  // an unknown locale name leaves the C default
    }
}

void SetDecimalSeparator(char value) { separator.store(value); }

char DecimalSeparator() { return separator.load(); }

}  // namespace platform
