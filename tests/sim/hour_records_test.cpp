// The simulator's hour records against bytes worked out by hand from the meters' layouts.

#include <gtest/gtest.h>

#include "sim/hour_records.h"
#include "sim/meters.h"

namespace {

// The head is the stamp as BCD (7 3 25 14 become 07 03 25 14), twork as a byte (60 is 3C) and thv
// as a 16-bit signed value low byte first (-150 is FF6A, sent 6A FF). Each circuit's block holds
// six minute bytes, the error code and modes, six IEEE floats low byte first (1.0 is 00 00 80 3F)
// and three temperatures and three pressures as 16-bit values low byte first (7050 is 8A 1B), then
// the heat float: 6 + 2 + 24 + 6 + 6 + 4 = 48 bytes.
TEST(HourRecords, CircuitsRecordLaysDownStampHeadAndOneBlockPerCircuit) {
    sim::CircuitsHourRecord record;
    record.stamp = {7, 3, 25, 14};
    record.twork = 60;
    record.thv = -150;
    sim::CircuitHourValues circuit;
    const uint8_t minutes[6] = {60, 0, 255, 1, 2, 3};
    std::copy(std::begin(minutes), std::end(minutes), circuit.minutes);
    circuit.errorCode = 0xFF, circuit.modes = 0x81;
    const float volumesAndMasses[6] = {1.0f, 0.5f, -2.0f, 0.0f, 0.25f, 100.0f};
    std::copy(std::begin(volumesAndMasses), std::end(volumesAndMasses), circuit.volumesAndMasses);
    circuit.temperatures[0] = 7050, circuit.temperatures[1] = -150, circuit.temperatures[2] = 0;
    // 65386 is 0xFF6A, so this pressure gives the same bytes 6A FF as the -150 temperature.
    circuit.pressures[0] = 650, circuit.pressures[1] = 65386, circuit.pressures[2] = 1;
    circuit.heat = 1.5f;
    record.circuits = {circuit, circuit};

    const Bytes block = {0x3C, 0x00, 0xFF, 0x01, 0x02, 0x03,  // minutes
                         0xFF, 0x81,                          // error code, modes
                         0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x3F, 0x00, 0x00, 0x00, 0xC0,  // V
                         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3E, 0x00, 0x00, 0xC8, 0x42,  // M
                         0x8A, 0x1B, 0x6A, 0xFF, 0x00, 0x00,  // T in hundredths
                         0x8A, 0x02, 0x6A, 0xFF, 0x01, 0x00,  // P in hundredths
                         0x00, 0x00, 0xC0, 0x3F};             // Q
    ASSERT_EQ(block.size(), 48u);
    const Bytes head = {0x07, 0x03, 0x25, 0x14, 0x3C, 0x6A, 0xFF};
    EXPECT_EQ(sim::EncodeHourRecord(record), Join({head, block, block}));

    // With no circuits the record is the seven-byte head alone.
    record.circuits.clear();
    EXPECT_EQ(sim::EncodeHourRecord(record), head);
}

}  // namespace
