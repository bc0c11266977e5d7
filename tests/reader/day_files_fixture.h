#pragma once
// What the day file tests share: day records built byte by byte from values the test chooses,
// and a read job that writes them to a temporary folder through OpenDayFiles, WriteDayRecord
// and WriteTotalRecord on its own thread, as the read sequence does.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/decimal_separator.h"
#include "platform/worker_register.h"
#include "protocol/read_status.h"
#include "reader/lorvenixive_data.h"
#include "support/recording_ui_bridge.h"
#include "support/temp_folder.h"
#include "tests/reader/in_job.h"

namespace dayfiles_test {

using Job = LorvenixiveDataClass;

// A record's bytes, written at the offsets the test names.
class RecordBytes {
public:
    explicit RecordBytes(std::size_t size = 512, std::uint8_t fill = 0) : bytes_(size, fill) {}

    RecordBytes& Bytes(int at, std::initializer_list<std::uint8_t> values) {
        std::copy(values.begin(), values.end(), bytes_.begin() + at);
        return *this;
    }
    RecordBytes& Fill(int at, int count, std::uint8_t value) {
        std::fill_n(bytes_.begin() + at, count, value);
        return *this;
    }
    RecordBytes& Be16(int at, std::uint16_t v) { return Bytes(at, {std::uint8_t(v >> 8), std::uint8_t(v)}); }
    RecordBytes& Be24(int at, std::uint32_t v) {
        return Bytes(at, {std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
    }
    RecordBytes& Le16(int at, std::uint16_t v) { return Bytes(at, {std::uint8_t(v), std::uint8_t(v >> 8)}); }
    RecordBytes& Le32(int at, std::uint32_t v) {
        return Bytes(at, {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)});
    }
    RecordBytes& F32(int at, float v) { return Le32(at, std::bit_cast<std::uint32_t>(v)); }
    RecordBytes& F64(int at, double v) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        Le32(at, std::uint32_t(bits));
        return Le32(at + 4, std::uint32_t(bits >> 32));
    }
    // The meter's 4-byte float: the IEEE exponent byte first, then the sign with the top seven
    // fraction bits, then the remaining fraction bits, most significant first; zero is four
    // zero bytes.
    RecordBytes& DeviceFloat(int at, float v) {
        const auto bits = std::bit_cast<std::uint32_t>(v);
        if (v == 0) return Bytes(at, {0, 0, 0, 0});
        return Bytes(at, {std::uint8_t(bits >> 23), std::uint8_t(((bits >> 24) & 0x80) | ((bits >> 16) & 0x7F)),
                          std::uint8_t(bits >> 8), std::uint8_t(bits)});
    }
    // Device floats one after the other from `at`.
    RecordBytes& DeviceFloats(int at, std::initializer_list<float> values) {
        for (float v : values) {
            DeviceFloat(at, v);
            at += 4;
        }
        return *this;
    }

    const std::vector<std::uint8_t>& Data() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// One job's day files: records newest first, then, for devices without totals in their
// records, the totals block with its stamp.
struct DayJob {
    std::function<void(Job&)> flags;
    std::vector<RecordBytes> records;
    std::optional<std::array<std::uint8_t, 4>> blockStamp;
    std::array<std::uint8_t, 48> block{};
    std::string dayFileName = "12345_Days.ARH";
    std::string totalFileName = "12345_Total.ARH";
};

struct DayJobResult {
    bool opened = false;
    std::vector<bool> written;
    std::optional<bool> totalWritten;
    bool closed = false;
    std::string dayBeginText, dayEndText;
};

// The values of an F7 circuit block after its minute counts, error code and modes (V1-V3,
// M1-M3, T1-T3, P1-P3, Q1: 40 bytes from `at`), with edge values of every kind, and the text
// they give in a line. Hour and month blocks share this part.
inline void PutCircuitValues(RecordBytes& record, int at) {
    record.F32(at, 1.5f)
        .F32(at + 4, 1234.5678f)
        .F32(at + 8, 0.000001f)
        .F32(at + 12, -2.25f)
        .F32(at + 16, 100.0f)
        .F32(at + 20, 12345678.0f)
        .Bytes(at + 24, {0x00, 0x80})  // T: -32768
        .Le16(at + 26, 2150)
        .Le16(at + 28, std::uint16_t(-5))
        .Bytes(at + 30, {0x6A, 0xFF})  // P: 65386, unsigned
        .Le16(at + 32, 65535)
        .Le16(at + 34, 0)
        .F32(at + 36, 0.5f);
}
inline const std::string kCircuitValuesText =
    "1,5 1234,568 1E-06 -2,25 100 1,234568E+07 -327,68 21,50 -0,05 653,86 655,35 0,00 0,5 ";

inline constexpr char kHeaderOfDays[] = "12345\r\nSER:TEST\r\nAD\r\n";
inline constexpr char kHeaderOfTotals[] = "12345\r\nSER:TEST\r\nAT\r\n";

class DayFilesTest : public testing::Test {
protected:
    void SetUp() override { platform::SetDecimalSeparator(','); }
    void TearDown() override {
        EXPECT_TRUE(platform::WorkerRegister::Global().WaitEmpty(std::chrono::seconds(5)));
        platform::SetDecimalSeparator('.');
    }

    // Runs the writers on a read job's thread and waits until the job has ended.
    DayJobResult Run(const DayJob& day, const std::filesystem::path& folder) {
        DayJobResult result;
        EXPECT_TRUE(RunInJob(nullptr, folder, [&](Job& job) { WriteFiles(job, day, result); })) << "the job never ended";
        return result;
    }
    DayJobResult Run(const DayJob& day) { return Run(day, folder_); }

    std::string FileBytes(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string DayFile() const { return FileBytes("12345_Days.ARH"); }
    std::string TotalsFile() const { return FileBytes("12345_Total.ARH"); }

    TempFolder temp_;
    const std::filesystem::path folder_ = temp_.Path();
    RecordingUiBridge ui_;

private:
    static void WriteFiles(Job& job, const DayJob& day, DayJobResult& result) {
        job.DeviceNumber = "12345";
        job.ConfigLine = "SER:TEST\n";
        job.DayFileName = day.dayFileName;
        job.TotalFileName = day.totalFileName;
        if (day.flags) day.flags(job);
        for (std::size_t i = 0; i < day.records.size(); ++i) {
            std::fill(job.RecvBuffer.begin(), job.RecvBuffer.end(), 0);
            const auto& bytes = day.records[i].Data();
            std::copy(bytes.begin(), bytes.end(), job.RecvData);
            if (i == 0 && !(result.opened = job.OpenDayFiles())) break;
            result.written.push_back(job.WriteDayRecord());
        }
        if (result.opened && day.blockStamp) {
            result.totalWritten = job.WriteTotalRecord(day.blockStamp->data(), day.block);
        }
        result.closed = true;
        for (auto* file : {job.MainFile.get(), job.TotalsFile.get()}) {
            if (file != nullptr) result.closed = file->Close() && result.closed;
        }
        job.MainFile.reset();
        job.TotalsFile.reset();
        result.dayBeginText = job.DayBeginText;
        result.dayEndText = job.DayEndText;
    }
};

}  // namespace dayfiles_test
