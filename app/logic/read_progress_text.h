#pragma once
// The line a read job's status code adds to the reading window's message list. Gateway and
// archiver readings number their lines: with a gateway every line carries the gateway number,
// in the archiver layout the count of devices read so far, except the lines of codes 5 and 22,
// which speak of the whole job.

#include <optional>
#include <string>

// Codes that only fill result fields and add no line.
bool CodeFillsFieldsOnly(int code);

// The number that leads the lines: the devices read in the archiver layout, else the gateway.
int MessagePrefixNumber(bool archiverLayout, int devicesRead, int gateNumber);

// The line for the code, with "n: " before it when n is 1 or more and the code is neither 5
// nor 22; none when the code has no text or only fills fields.
std::optional<std::string> ProgressMessageLine(int code, int prefixNumber);
