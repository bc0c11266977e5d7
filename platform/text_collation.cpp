#include "platform/text_collation.h"

#include <locale>
#include <stdexcept>

namespace platform {
namespace {

std::locale UserLocale() {
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

}  // namespace

int CollateTexts(std::string_view a, std::string_view b) {
    static const std::locale user = UserLocale();
    return std::use_facet<std::collate<char>>(user).compare(a.data(), a.data() + a.size(), b.data(),
                                                           b.data() + b.size());
}

}  // namespace platform
