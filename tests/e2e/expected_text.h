#pragma once
// The texts the archive files show for values a test put into the simulated meter, worked out
// here on their own (not with the program's formatting), for values chosen so that plain
// rounding gives the files' texts: a few significant digits, no exponent forms. Tests set the
// decimal separator to ','.

#include <cstdint>
#include <cstdio>
#include <string>

#include "sim/day_records.h"

inline std::string WithComma(std::string text) {
    for (char& c : text)
        if (c == '.') c = ',';
    return text;
}

inline std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return WithComma(text);
}

// A float as the general notation writes it: no trailing zeros, no separator without a fraction.
inline std::string General(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.7g", value);
    return WithComma(text);
}

inline std::string Hours(unsigned minutes) { return Fixed(minutes / 60.0, 3); }
inline std::string Hundredths(int value) { return Fixed(value / 100.0, 2); }

inline std::string TwoDigits(int value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// "DD-MM-20YY hH": the hour's leading zero is a blank.
inline std::string DateText(const sim::DayStamp& stamp) {
    std::string hour = TwoDigits(stamp.hour);
    if (hour[0] == '0') hour[0] = ' ';
    return TwoDigits(stamp.day) + "-" + TwoDigits(stamp.month) + "-20" + TwoDigits(stamp.year) + " " + hour;
}

// Values each followed by one blank.
class LineText {
public:
    explicit LineText(const sim::DayStamp& stamp) : text_(DateText(stamp) + " ") {}
    LineText& Add(const std::string& value) {
        text_ += value + " ";
        return *this;
    }
    LineText& Raw(const std::string& text) {
        text_ += text;
        return *this;
    }
    std::string End() const { return text_ + "\n"; }

private:
    std::string text_;
};
