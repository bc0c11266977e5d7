#pragma once
// The two records a reading of a meter fills: its current values with the device clock and
// number, and its accumulated totals with the operating times. Plain values owned by whoever
// holds them; a value a reader does not set stays 0. The layout flags and the number of heat
// systems tell windows and files which of the values exist on this meter.

#include <cstdint>
#include <string>

// Positions inside a heat system's row of current values.
inline constexpr int kCurFlow = 0;         // G1..G3, volume flow of channels 1 to 3, m³/h
inline constexpr int kCurMassFlow = 3;     // M1..M3, mass flow, t/h
inline constexpr int kCurTemperature = 6;  // t1..t3, °C
inline constexpr int kCurPressure = 9;     // P1..P3, atm
inline constexpr int kCurHeatPower = 12;   // Q, Gcal/h
inline constexpr int kCurValuesPerSystem = 13;

// Positions inside a heat system's row of totals.
inline constexpr int kTotalVolume = 0;  // V1..V3, m³
inline constexpr int kTotalMass = 3;    // M1..M3, t
inline constexpr int kTotalEnergy = 6;  // E, Gcal
inline constexpr int kTotalHours = 7;   // Tн, operating time of the system, hours
inline constexpr int kTotalValuesPerSystem = 8;

inline constexpr int kMaxHeatSystems = 3;
inline constexpr int kMaxChannels = 3;

struct TAllCurData {
    float Values[kMaxHeatSystems][kCurValuesPerSystem] = {};
    float ColdWaterTemp = 0.0f;
    bool HasChannel3 = false;       // G3, M3 (and P3 unless LimitedPressures) exist
    bool HasT3 = false;             // t3 exists
    bool LimitedPressures = false;  // no P3, and no pressures in systems 2 and 3
    int Systems = 0;
    uint8_t Day = 0;
    uint8_t Month = 0;
    uint16_t Year = 0;
    uint8_t Hour = 0;
    uint8_t Minute = 0;
    std::string DeviceNumber;  // UTF-8, converted from the meter's code page 1251 bytes
};

// The operating time the meter gives none of.
inline constexpr float kNoOperatingHours = -1.0f;

struct TAllTotalData {
    float Totals[kMaxHeatSystems][kTotalValuesPerSystem] = {};
    float OperatingHours = 0.0f;  // kNoOperatingHours when the meter gives none
    bool HasVolumes = false;      // the V values exist
    bool HasChannel3 = false;     // V3 and M3 exist
    int Systems = 0;
};
