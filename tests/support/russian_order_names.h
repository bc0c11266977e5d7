#pragma once
// Names in and out of the order of the Russian alphabet, for the tests of both list orders. Each
// pair of them is told apart by its letters without regard to case, and the words with Е and Ё
// keep their order also where a locale weighs Ё as Е with a mark.

#include <string>
#include <vector>

#include "support/test_locale.h"

inline const std::vector<std::string> kRussianOrderShuffled{"Яковлев", "Жуков", "Ёршов", "емеля", "Дом",
                                                            "ёмкость", "Ежов",  "жильё"};
inline const std::vector<std::string> kRussianOrderSorted{"Дом",  "Ежов",  "емеля", "ёмкость",
                                                          "Ёршов", "жильё", "Жуков", "Яковлев"};
