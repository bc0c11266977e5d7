/*
 * Builds the device's configuration line: "CFG ", a series tag, then " NAME:value" items read over
 * the job's channel from settings, RAM and other device memories. ReadDeviceConfig gives Series7
 * devices only a tag chosen by circuit count, with no reads. For the others it runs SeriesItems,
 * which picks one series' item function by the identification flags, and then appends dTMIN.
 * ConfigBuilder holds the port, the memory-map row and the growing line. Each of its reads returns
 * false on failure, and every caller stops at once, so on failure ConfigLine keeps the line as far
 * as it was built.
 */
#include "reader/device_config_line.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <bit>
#include <string_view>

#include "platform/cp1251.h"
#include "protocol/data_link.h"
#include "protocol/memory_map.h"
#include "protocol/value_codings.h"
#include "reader/archive_number_format.h"
#include "reader/lorvenixive_data.h"
#include "reader/word_bits.h"

namespace {

// Fixed cells that no memory-map table names.
constexpr int kFlowWordCell = 0xFFC;     // settings: flow-meter mode word (VRT, PODP, pulse inputs)
constexpr int kJwSchemeCell = 0xFFE;     // settings: scheme and pressure byte of a JW meter
constexpr int kIdentValueCell = 0x4000;  // processor memory: identification value 1
constexpr int kIdentWord2Cell = 0x4004;  // processor memory: identification word 2
// Sensors 5 and 6 follow sensor 4.
constexpr int kNextDescriptor = 16;
// The name lies between the length byte and the diameter word.
constexpr int kMaxNameBytes = 13;

// Builds the line item by item, reading each value over the job's line from the memory its row
// names. A read that fails makes the read function false; the callers end at once then.
class ConfigBuilder {
public:
    // typeIndex picks the row used for every memory-cell table and memory address, so the same
    // table gives a different cell for each device type.
    explicit ConfigBuilder(LorvenixiveDataClass& job) : port_(job.Channel), row_(job.typeIndex) {}

    int CellOf(const MemoryCellTable& table) const { return ::CellOf(table, row_); }

    // Reads into.size() bytes from `cell` onward in the memory the row maps `memory` to. It
    // returns GetData's success.
    bool Read(DeviceMemory memory, int cell, std::span<uint8_t> into) {
        const MemoryAddress address = MemoryOf(memory, row_);
        return GetData(port_, address.devType, address.devAddr, cell, static_cast<int>(into.size()), into);
    }
    bool Byte(DeviceMemory memory, int cell, uint8_t& value) { return Read(memory, cell, {&value, 1}); }
    bool Settings(int cell, uint8_t& value) { return Byte(DeviceMemory::Eeprom, cell, value); }
    // A 32-bit number, most significant byte first.
    bool Number32(DeviceMemory memory, int cell, uint32_t& value) {
        std::array<uint8_t, 4> bytes{};
        if (!Read(memory, cell, bytes)) return false;
        // Reached only after a successful read, so on failure `value` is left unchanged.
        value = DecodeDeviceValue(LoadDeviceRaw(bytes.data(), bytes.size()), kFormatInt32);
        return true;
    }
    // A device float of 4 bytes, or of 3 (the temperatures).
    bool Float(DeviceMemory memory, int cell, size_t size, float& value) {
        std::array<uint8_t, 4> bytes{};
        // For size 3, only the first three bytes are read and decoded. Any size other than 4
        // selects the 24-bit float format.
        if (!Read(memory, cell, std::span(bytes).first(size))) return false;
        const int format = size == 4 ? kFormatFlo32 : kFormatFlo24;
        // The decoded bits are reinterpreted as a float, not converted numerically.
        value = std::bit_cast<float>(DecodeDeviceValue(LoadDeviceRaw(bytes.data(), size), format));
        return true;
    }

    void Text(std::string_view text) { line_.append(text); }
    void Item(std::string_view name, std::string_view value) {
        // Each item brings its own leading blank, so items are separated by one space. A tag added
        // by Text directly after "CFG " needs none.
        line_.append(" ").append(name).append(":").append(value);
    }
    void Item(std::string_view name, long value) { Item(name, std::to_string(value)); }

    // Items read from the settings memory or elsewhere and written in one of the line's formats.
    bool Temperature(std::string_view name, int cell) {
        float value = 0;
        if (!Float(DeviceMemory::Eeprom, cell, 3, value)) return false;
        Item(name, FormatFixed(value, 7, 2));
        return true;
    }
    bool FlowLimit(std::string_view name, DeviceMemory memory, int cell) {
        float value = 0;
        if (!Float(memory, cell, 4, value)) return false;
        // The raw limit is multiplied by 3515.625 before formatting. For example, 0.002 becomes
        // 7.03125.
        Item(name, FormatGeneral(ScaleFlowPerHour(value), 7, 3));
        return true;
    }
    bool PulseWeight(std::string_view name, int cell) {
        float value = 0;
        if (!Float(DeviceMemory::Imp, cell, 4, value)) return false;
        // The weight is written times 1000. For example, 0.01 is written as 10.
        Item(name, FormatGeneral(static_cast<long double>(value) * 1000, 7, 2));
        return true;
    }
    bool ByteItem(std::string_view name, DeviceMemory memory, int cell) {
        uint8_t value = 0;
        if (!Byte(memory, cell, value)) return false;
        Item(name, FormatByte(value));
        return true;
    }
    // The items DkN and DkD of sensor k, when the descriptor names a sensor.
    bool SensorPair(int sensor, int cell) {
        std::array<uint8_t, kSensorDescriptorBytes> bytes{};
        if (!Read(DeviceMemory::Eeprom, cell, bytes)) return false;
        const SensorDescriptor descriptor = DecodeSensorDescriptor(bytes);
        // A descriptor that names no sensor adds nothing but still succeeds. Only a failed read
        // gives false.
        if (descriptor.present) {
            const std::string prefix = "D" + std::to_string(sensor);
            // Sensor 3, for example, gives the items D3N (its name) and D3D (its diameter).
            Item(prefix + "N", descriptor.name);
            Item(prefix + "D", static_cast<long>(descriptor.diameter));
        }
        return true;
    }
    bool SensorPairs(std::initializer_list<std::pair<int, int>> sensors) {
        // Stops at the first failed read. Pairs read before it stay in the line.
        for (const auto& [sensor, cell] : sensors) {
            if (!SensorPair(sensor, cell)) return false;
        }
        return true;
    }

    const std::string& Unfinished() const { return line_; }
    // Rvalue-qualified: it moves the line out and adds the newline, so it is called once, at the
    // end of a build.
    std::string Finish() && { return std::move(line_) + "\n"; }

private:
    Port* port_;
    int row_;
    std::string line_ = "CFG ";
};

// The cold-water source of a U circuit: 0 when the circuit's scheme byte has bit 1 set,
// otherwise 1 or 2 by bit 1 of the cold-source byte, which is then read for this circuit.
bool ColdSource(ConfigBuilder& line, std::string_view name, uint8_t scheme) {
    // When scheme bit 1 is set, the item is 0 and no read is made. Otherwise the cold-source byte
    // is read: 1 when its bit 1 is set, 2 when clear.
    if (Bit(scheme, 1)) {
        line.Item(name, 0L);
        return true;
    }
    uint8_t source = 0;
    if (!line.Settings(line.CellOf(ColdSourceCell), source)) return false;
    line.Item(name, Bit(source, 1) ? 1L : 2L);
    return true;
}

// A pressure item of a U circuit from the sensor byte: 2 by its upper bit, 1 by its lower.
bool PressureSensor(ConfigBuilder& line, std::string_view name, int lowerBit) {
    uint8_t sensors = 0;
    if (!line.Settings(line.CellOf(PSensorCell), sensors)) return false;
    // With lowerBit 2, bit 3 set gives 2 whatever bit 2 is, bit 2 alone gives 1, and neither gives
    // 0.
    line.Item(name, Bit(sensors, lowerBit + 1) ? 2L : Bit(sensors, lowerBit) ? 1L : 0L);
    return true;
}

struct UCircuit {
    const char* scheme;  // CSn
    const MemoryCellTable* schemeCell;
    const MemoryCellTable* optionCell;
    int mode;
    const char* pressure;  // Pn
    int pressureBit;
    int firstSensor;
    int firstSensorCell;
    int secondSensorCell;
    const char* cold;  // CCOLDn
};

bool UItems(ConfigBuilder& line) {
    // Sensors 5 and 6 of the third circuit lie 16 and 32 bytes past sensor 4's descriptor.
    const int sensor4 = line.CellOf(Sensor4Cell);
    // The first circuit takes its scheme byte from FlagsCell. Only the third circuit passes mode 1
    // to CircuitScheme.
    const UCircuit circuits[] = {
        {"CS1", &FlagsCell, &SchemeOpt1Cell, 0, "P1", 0, 1, line.CellOf(Sensor1Cell), line.CellOf(Sensor2Cell),
         "CCOLD1"},
        {"CS2", &Scheme2Cell, &SchemeOpt2Cell, 0, "P2", 2, 3, line.CellOf(Sensor3Cell), sensor4, "CCOLD2"},
        {"CS3", &Scheme3Cell, &SchemeOpt3Cell, 1, "P3", 4, 5, sensor4 + kNextDescriptor, sensor4 + 2 * kNextDescriptor,
         "CCOLD3"},
    };
    // Per circuit, the line gets CSn, Pn, the two sensor pairs and CCOLDn, in that order, and all
    // of circuit 1 precedes circuit 2.
    for (const UCircuit& circuit : circuits) {
        uint8_t scheme = 0, option = 0;
        if (!line.Settings(line.CellOf(*circuit.schemeCell), scheme) ||
            !line.Settings(line.CellOf(*circuit.optionCell), option))
            return false;
        line.Item(circuit.scheme, CircuitScheme(scheme, option, circuit.mode));
        if (!PressureSensor(line, circuit.pressure, circuit.pressureBit) ||
            !line.SensorPairs({{circuit.firstSensor, circuit.firstSensorCell},
                               {circuit.firstSensor + 1, circuit.secondSensorCell}}) ||
            !ColdSource(line, circuit.cold, scheme))
            return false;
    }
    if (!line.Temperature("TCOLD", line.CellOf(TColdCell))) return false;
    uint8_t source = 0;
    if (!line.Settings(line.CellOf(ColdSourceCell), source)) return false;
    // TSRED and CGVS come from bits 5 and 7 of the same cold-source byte.
    line.Item("TSRED", Bit(source, 5) ? 1L : 0L);
    line.Item("CGVS", Bit(source, 7) ? 1L : 0L);
    uint32_t word2 = 0;
    if (!line.Number32(DeviceMemory::Ram, kIdentWord2Cell, word2)) return false;
    // NARAB is written only when bit 4 of identification word 2 is clear. Its value is 0 when bit
    // 3 of the NARAB byte is set and 1 otherwise.
    if (!Bit(word2, 4)) {
        uint8_t narab = 0;
        if (!line.Settings(line.CellOf(NarabCell), narab)) return false;
        line.Item("NARAB", Bit(narab, 3) ? 0L : 1L);
    }
    return true;
}

// The flow-meter items of an F or G5 meter, from the mode word W at the fixed settings cell.
bool FlowWordItems(ConfigBuilder& line, bool seriesG5) {
    std::array<uint8_t, 2> bytes{};
    if (!line.Read(DeviceMemory::Eeprom, kFlowWordCell, bytes)) return false;
    // The first byte is the high one, so bit 14 is bit 6 of the first byte and bit 12 is its bit
    // 4.
    const unsigned word = (unsigned{bytes[0]} << 8) | bytes[1];
    if (!Bit(word, 14)) return true;
    // The low three bits, 0 to 7, give VRT.
    const unsigned inputs = word & 7;
    // A G5 meter gets a CS2 item ahead of VRT: 9 when the input count is 1, otherwise 4.
    if (seriesG5) line.Text(inputs == 1 ? " CS2:9" : " CS2:4");
    line.Item("VRT", static_cast<long>(inputs));
    if (inputs == 0) return true;
    line.Item("PODP", Bit(word, 12) ? 1L : 0L);
    const int impCell = line.CellOf(ImpCell);
    if (!line.PulseWeight("IMP1", impCell)) return false;
    // IMP2, 4 bytes past IMP1, is read only when the input count is exactly 2. A count of 1 or 3
    // writes IMP1 alone.
    return inputs != 2 || line.PulseWeight("IMP2", impCell + 4);
}

bool LfItems(ConfigBuilder& line, const LorvenixiveDataClass& job) {
    uint8_t scheme = 0;
    if (!line.Settings(line.CellOf(SchemeCell), scheme)) return false;
    // The low two bits of the scheme byte decide CS1: 0 gives 0, 1 or 2 gives 1, and 3 defers to
    // FlagsCell bit 3 (2 when set, 3 when clear).
    const unsigned pair = scheme & 3;
    if (pair == 3) {
        uint8_t flags = 0;
        if (!line.Settings(line.CellOf(FlagsCell), flags)) return false;
        line.Item("CS1", Bit(flags, 3) ? 2L : 3L);
    } else {
        line.Item("CS1", pair == 0 ? 0L : 1L);
    }
    if (job.W2Bit29) {
        float dgMax = 0;
        if (!line.Float(DeviceMemory::Eeprom, line.CellOf(DGMaxCell), 4, dgMax)) return false;
        line.Item("dGmax", FormatGeneral(dgMax, 7, 3));
    }
    if (job.SeriesF && !line.ByteItem("P1", DeviceMemory::Eeprom, line.CellOf(P1CellB))) return false;
    const int limits = line.CellOf(FlowLimitsCell);
    const char* const limitNames[] = {"MAXRAS1", "MINRAS1", "MAXRAS2", "MINRAS2"};
    // The four limits are consecutive 4-byte floats: MAXRAS1 at `limits`, MINRAS1 at +4, MAXRAS2
    // at +8, MINRAS2 at +12.
    for (int i = 0; i < 4; ++i) {
        if (!line.FlowLimit(limitNames[i], DeviceMemory::Eeprom, limits + 4 * i)) return false;
    }
    if (!line.SensorPairs({{1, line.CellOf(Sensor1Cell)}, {2, line.CellOf(Sensor2Cell)}})) return false;
    // An L-series line ends here. The remaining items are only for devices with SeriesF.
    if (!job.SeriesF) return true;

    if (!FlowWordItems(line, job.SeriesG5)) return false;
    uint8_t value = 0;
    if (!line.Settings(line.CellOf(T3Cell), value)) return false;
    // T3 is 1 only when the byte equals 3 exactly.
    line.Item("T3", value == 3 ? 1L : 0L);
    if (!line.Settings(line.CellOf(FlagsCell), value)) return false;
    line.Item("CCOLD", Bit(value, 1) ? 0L : 1L);
    std::array<uint8_t, 3> cold{};
    if (!line.Read(DeviceMemory::Eeprom, line.CellOf(TColdCell), cold)) return false;
    // TCOLD is left out when all three bytes are 0xFF. Otherwise they are decoded as a 24-bit
    // device float.
    if (cold != std::array<uint8_t, 3>{0xFF, 0xFF, 0xFF}) {
        const float temperature =
            std::bit_cast<float>(DecodeDeviceValue(LoadDeviceRaw(cold.data(), cold.size()), kFormatFlo24));
        line.Item("TCOLD", FormatFixed(temperature, 7, 2));
    }
    if (!line.Settings(line.CellOf(ColdSourceCell), value)) return false;
    line.Item("TSRED", Bit(value, 5) ? 1L : 0L);
    return true;
}

// MAXRAS and MINRAS from the flow-limit memory, then the sensor pairs 1 and 2.
bool LimitsAndSensors(ConfigBuilder& line) {
    const int limits = line.CellOf(FlowLimitsCell);
    // The && chain stops at the first failed read, so later items are neither read nor written.
    return line.FlowLimit("MAXRAS", DeviceMemory::Limit, limits) &&
           line.FlowLimit("MINRAS", DeviceMemory::Limit, limits + 4) &&
           line.SensorPairs({{1, line.CellOf(Sensor1Cell)}, {2, line.CellOf(Sensor2Cell)}});
}

// The flow-meter word of the J and G meters: the low half of identification value 1.
bool FlowMeterWord(ConfigBuilder& line, unsigned& word) {
    uint32_t value = 0;
    if (!line.Number32(DeviceMemory::Ram, kIdentValueCell, value)) return false;
    // Only the low 16 bits are kept, so bit 14 of the word is bit 14 of identification value 1.
    word = value & 0xFFFF;
    return true;
}

bool JwItems(ConfigBuilder& line) {
    uint8_t scheme = 0;
    if (!line.Settings(kJwSchemeCell, scheme)) return false;
    // Bit 3 is checked before bit 2, so bit 3 set gives CS1:1 whatever bit 2 is.
    if (Bit(scheme, 3)) {
        line.Item("CS1", 1L);
    } else if (Bit(scheme, 2)) {
        uint8_t flags = 0;
        if (!line.Settings(line.CellOf(FlagsCell), flags)) return false;
        line.Item("CS1", Bit(flags, 3) ? 2L : 3L);
    } else {
        line.Item("CS1", 0L);
    }
    // P1 is 2 when scheme bit 1 is set and 0 otherwise. This meter never writes 1.
    line.Item("P1", Bit(scheme, 1) ? 2L : 0L);
    if (!LimitsAndSensors(line)) return false;
    std::array<uint8_t, 2> word{};
    if (!line.Read(DeviceMemory::Eeprom, kFlowWordCell, word)) return false;
    // The word is read as two bytes. Bit 6 of the first byte enables VRT (its low three bits),
    // PODP (bit 4 of the second byte) and IMP1.
    if (Bit(word[0], 6)) {
        line.Item("VRT", static_cast<long>(word[0] & 7));
        line.Item("PODP", Bit(word[1], 4) ? 1L : 0L);
        if (!line.PulseWeight("IMP1", line.CellOf(ImpCell))) return false;
    }
    uint8_t source = 0;
    if (!line.Settings(line.CellOf(ColdSourceCell), source)) return false;
    line.Item("TSRED", Bit(source, 5) ? 1L : 0L);
    return true;
}

bool JItems(ConfigBuilder& line) {
    uint8_t aux = 0;
    if (!line.Byte(DeviceMemory::Aux, line.CellOf(AuxCell), aux)) return false;
    // When Aux bit 1 is set, CS1 is 1. Otherwise it is the raw settings byte at P1CellA.
    if (Bit(aux, 1)) {
        line.Item("CS1", 1L);
    } else if (!line.ByteItem("CS1", DeviceMemory::Eeprom, line.CellOf(P1CellA))) {
        return false;
    }
    if (!line.ByteItem("P1", DeviceMemory::P1, line.CellOf(P1CellC)) || !LimitsAndSensors(line)) return false;
    unsigned word = 0;
    if (!FlowMeterWord(line, word)) return false;
    if (Bit(word, 14)) {
        // Here VRT is only the low two bits, 0 to 3.
        line.Item("VRT", static_cast<long>(word & 3));
        if (!line.PulseWeight("IMP1", line.CellOf(ImpCell))) return false;
    }
    return true;
}

bool GItems(ConfigBuilder& line) {
    uint8_t aux = 0;
    if (!line.Byte(DeviceMemory::Aux, line.CellOf(AuxCell), aux)) return false;
    if (Bit(aux, 1)) {
        line.Item("CS1", 1L);
    } else {
        uint8_t scheme = 0;
        if (!line.Byte(DeviceMemory::Ram, line.CellOf(SchemeRamCell), scheme)) return false;
        line.Item("CS1", Bit(scheme, 3) ? 3L : 2L);
    }
    if (!line.ByteItem("P1", DeviceMemory::P1, line.CellOf(P1CellC)) || !LimitsAndSensors(line)) return false;
    unsigned word = 0;
    if (!FlowMeterWord(line, word)) return false;
    if (Bit(word, 14)) {
        const int impCell = line.CellOf(ImpCell);
        line.Item("VRT", static_cast<long>(word & 3));
        if (!line.PulseWeight("IMP1", impCell)) return false;
        // IMP2 is read for every VRT but 1. For example, VRT 0 or 2 writes both weights.
        if ((word & 3) != 1 && !line.PulseWeight("IMP2", impCell + 4)) return false;
    }
    return true;
}

// The series tag and items of every series but the F7 platform's.
bool SeriesItems(ConfigBuilder& line, const LorvenixiveDataClass& job) {
    // Tried in this order: U (also for W2Bit4), F or L, J, G. A device matching none gets no tag
    // or items here and still succeeds, so only dTMIN follows.
    if (job.SeriesU || job.W2Bit4) {
        line.Text("SER:U");
        return UItems(line);
    }
    if (job.SeriesF || job.SeriesL) {
        // SeriesG5 is tested before SeriesF, so a G5 device is tagged G5.
        line.Text(job.SeriesG5 ? "SER:G5" : job.SeriesF ? "SER:F" : "SER:L");
        return LfItems(line, job);
    }
    if (job.SeriesJ) {
        line.Text(job.HasIdentWord2 ? "SER:JW" : "SER:J");
        return job.HasIdentWord2 ? JwItems(line) : JItems(line);
    }
    if (job.SeriesG) {
        line.Text("SER:G");
        return GItems(line);
    }
    return true;
}

// Bytes below 0x20, and 0x7F, become '?', so a name cannot carry a line break or another control
// byte into the line.
char VisibleNameByte(char byte) {
    const auto value = static_cast<unsigned char>(byte);
    return value < 0x20 || value == 0x7F ? '?' : byte;
}

}  // namespace

// Bit 6 clear gives 0. If bits 0, 2, 3, 4 and 5 are all clear, mode 0 gives 6; otherwise option
// bit 2 gives 8, option bit 1 gives 6, else 7. Option bit 0 gives 2 (bits 2 and 3), 3 (bit 2 only)
// or 1. Bits 2, 3 and 5 give 9 with option bit 4, else 4. Bits 2 and 5 alone give 5. Anything else
// gives -1. For example, scheme 0x64 with option 0 gives 5.
int CircuitScheme(unsigned scheme, unsigned option, int mode) {
    if (!Bit(scheme, 6)) return 0;
    if ((scheme & 0x3D) == 0) {
        if (mode == 0) return 6;
        return Bit(option, 2) ? 8 : Bit(option, 1) ? 6 : 7;
    }
    const bool bit2 = Bit(scheme, 2), bit3 = Bit(scheme, 3), bit5 = Bit(scheme, 5);
    if (Bit(option, 0)) return bit2 ? (bit3 ? 2 : 3) : 1;
    if (bit2 && bit3 && bit5) return Bit(option, 4) ? 9 : 4;
    if (bit2 && bit5) return 5;
    return -1;
}

long double ScaleFlowPerHour(long double value) { return value * 3515.625L; }

SensorDescriptor DecodeSensorDescriptor(std::span<const uint8_t, kSensorDescriptorBytes> bytes) {
    SensorDescriptor descriptor;
    // The length byte is read signed, so 0 and every byte from 0x80 up return the descriptor with
    // `present` left unset.
    const int length = static_cast<int8_t>(bytes[0]);
    if (length < 1) return descriptor;
    descriptor.present = true;
    // The name takes at most 13 bytes from byte 1 and ends at the first zero byte. A length of 20,
    // for example, still reads 13.
    const auto name = bytes.subspan(1, static_cast<size_t>(std::min(length, kMaxNameBytes)));
    std::string raw(name.begin(), std::find(name.begin(), name.end(), uint8_t{0}));
    std::transform(raw.begin(), raw.end(), raw.begin(), VisibleNameByte);
    // Control bytes are replaced before the Windows-1251 text is converted to UTF-8.
    descriptor.name = platform::Cp1251ToUtf8(raw);
    const unsigned diameter = DecodeDeviceValue(LoadDeviceRaw(bytes.data() + 14, 2), kFormatInt16);
    // The diameter is bytes 14 and 15, and 0xFFFF is written as 0.
    descriptor.diameter = diameter == 0xFFFF ? 0 : diameter;
    return descriptor;
}

bool LorvenixiveDataClass::ReadDeviceConfig() {
    if (Series7) {
        static constexpr std::string_view kTags[] = {"", "SER:J7", "SER:G7", "SER:U7"};
        ConfigLine = "CFG ";
        // Circuit counts outside 1 to 3 leave only "CFG " and the newline.
        if (Circuits7 >= 1 && Circuits7 <= 3) ConfigLine += kTags[Circuits7];
        ConfigLine += "\n";
        return true;
    }
    ConfigBuilder line(*this);
    // dTMIN is the last item for every series but 7. It is not read when SeriesItems has already
    // failed.
    if (!SeriesItems(line, *this) || !line.Temperature("dTMIN", line.CellOf(DTMinCell))) {
        // On failure, ConfigLine keeps the partial line, without its newline.
        ConfigLine = line.Unfinished();
        return false;
    }
    ConfigLine = std::move(line).Finish();
    return true;
}
