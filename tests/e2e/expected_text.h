#pragma once
// The texts the archive files show for values a test put into the simulated meter, worked out
// here on their own (not with the program's formatting), for values chosen so that plain
// rounding gives the files' texts: a few significant digits, no exponent forms. Tests set the
// decimal separator to ','.

#include <cstdint>
#include <cstdio>
#include <string>

#include "sim/day_records.h"
#include "sim/meter_catalog.h"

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

// "DD-MM-20YY HH:MM": a stamp to the minute keeps the hour's leading zero.
inline std::string TimeText(const sim::DayStamp& stamp, int minute) {
    return TwoDigits(stamp.day) + "-" + TwoDigits(stamp.month) + "-20" + TwoDigits(stamp.year) + " " +
           TwoDigits(stamp.hour) + ":" + TwoDigits(minute);
}

// The head of an archive file: device number, configuration line, kind tag, column line.
inline std::string HeaderText(const std::string& number, const std::string& configLine, const char* tag,
                              const std::string& columns) {
    return number + "\n" + configLine + tag + "\n" + columns + "\n";
}

// Values each followed by one blank.
class LineText {
public:
    explicit LineText(const sim::DayStamp& stamp) : text_(DateText(stamp) + " ") {}
    LineText(const sim::DayStamp& stamp, int minute) : text_(TimeText(stamp, minute) + " ") {}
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

// The names of the device floats of a three-system day or hour record, in record order.
inline std::string ThreeSystemFloatColumns(sim::Series series) {
    switch (series) {
        case sim::Series::U:
            return "Q1 Q2 Q3 M1 M2 M3 M4 M5 M6 T1 T2 T3 T4 T5 T6 T7 P1 P2 P3 P4 P5 P6";
        case sim::Series::U40:
            return "Q1 Q2 Q3 Q11 Q21 Q31 Q12 Q22 Q32 M1 M2 M3 M4 M5 M6 M11 M21 M31 M41 M51 M61 M12 M22 M32 "
                   "M42 M52 M62 T1 T2 T3 T4 T5 T6 T7 P1 P2 P3 P4 P5 P6";
        default: return "Q1 Q2 Q3 M1 M2 M3 M4 M5 M6 T1 T2 T3 T4 T5 T6 P1 P2 P3 P4";
    }
}

// ---- the F7 platform: one group of values per circuit ----

// A circuit's values after its minutes: error code, modes, V, M, T, P and Q.
inline void AddCircuitValues(LineText& line, const sim::CircuitValues& circuit) {
    line.Add(std::to_string(circuit.errorCode)).Add(std::to_string(circuit.modes));
    for (float value : circuit.volumesAndMasses) line.Add(General(value));
    for (int16_t value : circuit.temperatures) line.Add(Hundredths(value));
    for (uint16_t value : circuit.pressures) line.Add(Hundredths(value));
    line.Add(General(circuit.heat));
}

// The column names of `count` circuits, each group's V, M, T and P numbered on: the names of
// the day, hour and month lines, and those of the day and month totals lines.
inline std::string NumberedThree(const char* what, int circuit) {
    std::string text;
    for (int k = 1; k <= 3; ++k) text += what + std::to_string(3 * circuit + k) + " ";
    return text;
}

inline std::string CircuitColumns(int count) {
    std::string columns;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i + 1);
        columns += "TNORM" + n + " TMIN" + n + " TMAX" + n + " TDELTAT" + n + " TSUHOST" + n + " TAVARIA" + n +
                   " ERRORCODE" + n + " MODES" + n + " " + NumberedThree("V", i) + NumberedThree("M", i) +
                   NumberedThree("T", i) + NumberedThree("P", i) + "Q" + n + " ";
    }
    return columns;
}

inline std::string CircuitTotalColumns(int count) {
    std::string columns;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i + 1);
        columns += "TNORM" + n + " " + NumberedThree("V", i) + NumberedThree("M", i) + "Q" + n + " ";
    }
    return columns;
}

// The two lines an F7 day record gives: the values line and the totals line. A month record
// has the same layout and gives the same two lines in the month files.
struct CircuitsLines {
    std::string values, totals;
};

inline CircuitsLines CircuitsDayLines(const sim::CircuitsDayRecord& record) {
    LineText line(record.stamp);
    line.Add(Hours(record.twork)).Add(Hundredths(record.thv));
    LineText totals(record.stamp);
    totals.Add(std::to_string(record.tworkTotal));
    for (const sim::CircuitDayValues& circuit : record.circuits) {
        for (uint16_t minutes : circuit.minutes) line.Add(Hours(minutes));
        AddCircuitValues(line, circuit);
        totals.Add(std::to_string(circuit.tnormTotal));
        for (double total : circuit.totals) totals.Add(Fixed(total, 3));
    }
    return {line.End(), totals.End()};
}
