#pragma once
// The order tests run twice: in the environment CTest is given, and once more under the Russian
// locale (LC_ALL=ru_RU.UTF-8, with LORVENIX_TEST_LOCALE naming it). In that second run the locale
// must be installed, or both runs would try the same fallback order and never the locale.

#include <gtest/gtest.h>

#include <cstdlib>
#include <locale>
#include <stdexcept>

inline void ExpectTestLocaleInstalled() {
    const char* wanted = std::getenv("LORVENIX_TEST_LOCALE");
    if (wanted == nullptr) return;
    EXPECT_NO_THROW(std::locale{wanted}) << wanted << " is not installed: scripts/install_deps.sh generates it";
}
