#pragma once
// Reading the current values and totals of a meter of any series: the identification words
// choose the reader class, which fills the two records. Runs on the caller's thread over a line
// the caller has taken and opened; shows nothing.

#include <cstdint>
#include <memory>

#include "ports/port.h"
#include "protocol/device_baseclass.h"
#include "protocol/device_records.h"

// The reader class for identification word 2 (first match wins): bit 8 the F7 platform; bit 0,
// 2, 6 or 7 the L/F/F5/G5 reader; bit 3 the U reader; otherwise the JW/JU reader.
std::unique_ptr<DeviceBaseClass> CreateDeviceReader(Port* port, uint32_t identWord2);

// Sets both records to zeros with an empty device number, reads identification word 1 and,
// when its bit 3 is set, word 2; then reads the current values and, when they came, the totals.
// True when both were read, and for a meter without identification word 2, which no reader
// class knows: its records stay zero with an empty device number, and the current-values window
// shows zeros. False on a null line and on any failed exchange (the records then keep what was
// read before it).
bool ReadCurrentValues(Port* port, TAllCurData* current, TAllTotalData* totals);
