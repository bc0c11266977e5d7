#pragma once
// A meter that a whole reading reads without a failure and that fills every field of the reading
// window it has: the samples of the end-to-end tests in a JW meter.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/day_samples.h"
#include "e2e/hour_samples.h"
#include "sim/config_memories.h"
#include "sim/device_values.h"
#include "sim/journal_records.h"
#include "sim/meter_catalog.h"

inline const std::string kNumber = "5150";

// A JW meter with its configuration, two records in each of its day, hour and journal archives
// and the memories its current values come from, so that a reading fills every field a JW
// meter has (it keeps no month archive, which the month dates say).
inline sim::DeviceDescription FullMeter() {
    sim::DeviceDescription meter = sim::CatalogMeter(sim::Series::JW, kNumber, {.journal = true});
    sim::JgConfig config;
    config.scheme = 0x0A, config.flowLimits = {2.0f, 0.5f}, config.flowWord = 0x4211, config.dtMin = 3.0f;
    EXPECT_TRUE(sim::SetConfigMemories(meter, sim::Series::JW, config));
    std::vector<std::vector<uint8_t>> days, hours, journal;
    for (int age = 0; age < 2; ++age) {
        days.push_back(JwDay(12 - age).record);
        hours.push_back(BaseHour(BaseHourShapeOf(sim::Series::JW), {12, 6, 26, 10 - age}, age).record);
        journal.push_back(sim::EncodeJournalRecord({3, 2, 9, 11 - age, 26, uint8_t(0x21 + age)}));
    }
    sim::SetDayRecords(meter, days);
    sim::SetHourRecords(meter, hours);
    sim::SetJournalRecords(meter, journal);
    std::vector<uint8_t> current(80, 0);
    const std::vector<uint8_t> flow = sim::EncodeDeviceFloat(1.5f, 4);
    std::copy(flow.begin(), flow.end(), current.begin());
    meter.PutBytes(0xE1, 0x0C, 0x500, current);
    meter.PutBytes(0xE1, 0x0C, 0x92, sim::EncodeDeviceFloat(8.5f, 3));
    meter.PutBytes(0x87, 0x52, 0x45, {0x02});
    meter.PutBytes(sim::kClockDevType, sim::kClockDevAddr, 8, std::vector<uint8_t>(55, 0));
    return meter;
}

