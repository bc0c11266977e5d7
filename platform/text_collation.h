#pragma once
// Comparing texts for the user. The collation of the user's locale (LC_ALL, LC_COLLATE, LANG, in
// that order), letter case significant, taken once from the environment without touching the
// process's C locale. Where the environment names no language (no locale, C, POSIX, C.UTF-8, or
// one that is not installed), texts compare in the order of the Russian alphabet.
//
// As a language's collation does, letter case counts only between texts that are equal without
// it.

#include <string_view>

namespace platform {

// Negative when a comes first, 0 when equal, positive when b comes first.
int CollateTexts(std::string_view a, std::string_view b);

// The order of the Russian alphabet for UTF-8 text: characters by their code points, except that
// Ё and ё, which the code points put apart from the alphabet, come right after Е and е. Texts
// are compared without regard to case first (platform/text_case.h), then, when equal so, with
// capitals first; bytes that are not UTF-8 count as characters of their own.
int CompareInRussianOrder(std::string_view a, std::string_view b);

// Order without regard to case, by CollateTexts; texts that collate alike are ordered by their
// bytes, so the order is total.
bool LessIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform
