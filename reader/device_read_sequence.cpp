// The device read sequence: what a read job does with one meter once its line is connected.
// It selects the meter behind a gateway, identifies it, gets its number and configuration,
// reads each archive kind as far as it is newer than what earlier jobs read, writes the records
// as they arrive, writes the current values and reports every step as a status code.
//
// The four archive kinds differ only in their codes, command, files and mark, so one loop
// serves them all, driven by a table of the kinds.

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "protocol/archive_protocol.h"
#include "protocol/current_values_file.h"
#include "protocol/data_link.h"
#include "protocol/gateway.h"
#include "protocol/memory_map.h"
#include "protocol/read_status.h"
#include "protocol/value_codings.h"
#include "reader/archive_date_text.h"
#include "reader/archive_file_names.h"
#include "reader/device_file_stem.h"
#include "reader/device_in_reading.h"
#include "reader/journal_file.h"
#include "reader/lorvenixive_data.h"
#include "reader/new_record_filter.h"
#include "storage/global_settings.h"

namespace {

// Where the identification words lie: the measuring processor's memory.
constexpr uint8_t kIdentDevType1 = 0xE1;
constexpr uint8_t kIdentDevType2 = 0xEF;
constexpr uint8_t kIdentDevAddr = 0x0C;
constexpr int kIdentCell1 = 0x4000;
constexpr int kIdentCell2 = 0x4004;
constexpr int kIdentBytes = 4;

// The clock chip of meters whose day records carry no totals: the running totals, and the
// clock's date and hour that stamp them.
constexpr int kClockTotalsCell = 8;
constexpr int kClockDateCell = 4;  // day, month, year
constexpr int kClockHourCell = 2;

constexpr int kConnectTypeModem = 1;
constexpr size_t kStampBytes = 4;
constexpr const char* kNoMonthArchiveText = "Отсутствует";

using Job = LorvenixiveDataClass;

// One archive kind: its status codes, command, files, writer and read mark.
struct ArchiveKindSteps {
    int startCode;
    uint8_t command;
    int emptyCode;
    int noNewCode;
    int recordCode;
    int fileFailedCode;  // its files could not be created, written or closed
    bool (Job::*open)();
    bool (Job::*write)();
    uint32_t Job::*mark;
    // How many records with the mark's stamp were read, for the archives whose stamp is
    // coarser than the device's logging (see NewRecordFilter); nullptr for the others.
    uint32_t Job::*markCount;
    bool twoPartOnSeriesU;  // a U meter sends these records in two parts (unless it says one)
    bool journal;           // marks and compares its own stamp, with the year apart
    bool clockTotals;       // meters without totals in the record get one totals line after it
};

constexpr ArchiveKindSteps kDayKind{kStatusDayArchive, kArchiveCommandDays, kStatusDayEmpty,
                                    kStatusDayNoNew, kStatusDayRecord, kStatusDayFileFailed,
                                    &Job::OpenDayFiles, &Job::WriteDayRecord, &Job::DayMark,
                                    nullptr, true, false, true};
constexpr ArchiveKindSteps kHourKind{kStatusHourArchive, kArchiveCommandHours, kStatusHourEmpty,
                                     kStatusHourNoNew, kStatusHourRecord, kStatusHourFileFailed,
                                     &Job::CreateHourFile, &Job::WriteHourRecord, &Job::HourMark,
                                     &Job::HourMarkCount, false, false, false};
constexpr ArchiveKindSteps kMonthKind{kStatusMonthArchive, kArchiveCommandMonths,
                                      kStatusMonthEmpty, kStatusMonthNoNew, kStatusMonthRecord,
                                      kStatusMonthFileFailed, &Job::CreateMonthFiles,
                                      &Job::WriteMonthRecord, &Job::MonthMark, nullptr,
                                      true, false, false};
constexpr ArchiveKindSteps kJournalKind{kStatusJournal, kArchiveCommandJournal,
                                        kStatusJournalNotSent, kStatusJournalNoNew,
                                        kStatusJournalRecord, kStatusJournalFileFailed,
                                        &Job::CreateJournalFile, &Job::WriteJournalRecord,
                                        &Job::JurnalMark, &Job::JurnalMarkCount, false, true,
                                        false};

// The first four bytes of a record as one number, the first byte least significant.
uint32_t RecordStamp(const uint8_t* record) {
    return uint32_t(record[0]) | uint32_t(record[1]) << 8 | uint32_t(record[2]) << 16 |
           uint32_t(record[3]) << 24;
}

uint32_t BigEndianWord(const uint8_t* bytes) {
    return DecodeDeviceValue(LoadDeviceRaw(bytes, kIdentBytes), kFormatInt32);
}

class ReadSequence {
public:
    explicit ReadSequence(Job& job) : job_(job) {}
    // Whatever is still open is closed at any end, before the device is given free.
    ~ReadSequence() { CloseFiles(); }
    ReadSequence(const ReadSequence&) = delete;
    ReadSequence& operator=(const ReadSequence&) = delete;

    void Run();

private:
    enum class Outcome { GoOn, End };

    Outcome Fail(int code) {
        job_.SetProgress(code);
        return Outcome::End;
    }
    bool Stopped() const { return job_.Terminated(); }

    Outcome SelectDevice();
    Outcome Identify();
    Outcome ReadDeviceNumber();
    Outcome ReadArchives();
    Outcome ReadArchiveKind(const ArchiveKindSteps& kind);
    Outcome CompleteArchiveKind(const ArchiveKindSteps& kind, uint32_t newest, int newestYear,
                                uint32_t readAtNewest);
    Outcome WriteClockTotals();
    Outcome SaveCurrentValues();

    bool TwoPart(const ArchiveKindSteps& kind) const {
        return kind.twoPartOnSeriesU && job_.SeriesU && !job_.OnePartRecords;
    }
    int SendCommand(const ArchiveKindSteps& kind);
    bool ReadBlock(const ArchiveKindSteps& kind, int& length);
    void StopTransfer(const ArchiveKindSteps& kind);
    void ClearBehind(int length);
    bool CountsAtMark(const ArchiveKindSteps& kind) const;
    NewRecordFilter FilterFor(const ArchiveKindSteps& kind) const;
    bool CloseFiles();

    std::span<uint8_t> Receive() const { return {job_.RecvData, size_t(kMaxBlock16)}; }

    Job& job_;
    std::optional<DeviceInReading> claim_;
};

void ReadSequence::Run() {
    if (SelectDevice() == Outcome::End) return;
    if (Identify() == Outcome::End) return;
    if (ReadDeviceNumber() == Outcome::End) return;
    if (!job_.ReadAll) job_.LoadOldDates();
    job_.MainFile.reset();
    job_.TotalsFile.reset();
    // Without ReadAll the line stored by an earlier job is reused.
    if (!job_.ConfigLine.starts_with("CFG")) {
        job_.SetProgress(kStatusConfiguration);
        if (!job_.ReadDeviceConfig()) {
            Fail(kStatusNoDevice);
            return;
        }
    }
    if (Stopped()) return;
    if (ReadArchives() == Outcome::End) return;
    if (SaveCurrentValues() == Outcome::End) return;
    job_.SetProgress(kStatusDone);
}

ReadSequence::Outcome ReadSequence::SelectDevice() {
    const auto report = [this](int code) { job_.SetProgress(code); };
    const int result = job_.Channel == nullptr
                           ? (job_.GateNumber != 0 ? kStatusGatewayNoSend : kStatusDevice)
                           : GatewayHandshake(*job_.Channel, job_.GateNumber, report);
    if (result != kStatusDevice) return Fail(result);
    job_.SetProgress(kStatusDevice);
    ++job_.DevicesRead;
    return Stopped() ? Outcome::End : Outcome::GoOn;
}

ReadSequence::Outcome ReadSequence::Identify() {
    if (!GetData(job_.Channel, kIdentDevType1, kIdentDevAddr, kIdentCell1, kIdentBytes, Receive()))
        return Fail(kStatusNoDevice);
    const uint32_t value1 = BigEndianWord(job_.RecvData);
    job_.DecodeDeviceFlags(value1 & 0xFFFFu);
    job_.IdentTopByte = static_cast<uint8_t>(value1 >> 24);
    uint32_t identWord2 = 0;
    if (job_.HasIdentWord2) {
        if (!GetData(job_.Channel, kIdentDevType2, kIdentDevAddr, kIdentCell2, kIdentBytes,
                     Receive()))
            return Fail(kStatusNoDevice);
        identWord2 = BigEndianWord(job_.RecvData);
    }
    job_.DecodeExtendedFlags(identWord2, static_cast<int>(value1 >> 16));
    return Stopped() ? Outcome::End : Outcome::GoOn;
}

ReadSequence::Outcome ReadSequence::ReadDeviceNumber() {
    if (SendArchiveCommand(job_.Channel, kArchiveCommandDeviceNumber) != kArchiveAccepted)
        return Fail(kStatusNoDevice);
    int length = 0;
    const bool received = ReadRecordBlock(job_.Channel, Receive(), length, false);
    ClearBehind(received ? length : 0);
    if (!received) return Fail(kStatusNoDevice);
    job_.DeviceNumber = DeviceNumberUtf8(job_.RecvData, size_t(length));
    const DeviceFileNames names = MakeDeviceFileNames(job_.DeviceNumber, job_.RegMode);
    job_.HourFileName = names.HourFileName;
    job_.DayFileName = names.DayFileName;
    job_.MonthFileName = names.MonthFileName;
    job_.TotalFileName = names.TotalFileName;
    job_.MonthTotalFileName = names.MonthTotalFileName;
    job_.OldDatesFileName = names.OldDatesFileName;
    job_.JurnalFileName = names.JurnalFileName;
    job_.SetProgress(kStatusNumberReceived);
    // Another job of this process reading the same device would have its files cut under it.
    claim_.emplace(job_.Folder, DeviceFileStem(job_.DeviceNumber));
    if (!claim_->Claimed()) return Fail(kStatusNoDevice);
    return Outcome::GoOn;
}

ReadSequence::Outcome ReadSequence::ReadArchives() {
    if (!job_.RegMode && ReadArchiveKind(kDayKind) == Outcome::End) return Outcome::End;
    if (Stopped()) return Outcome::End;
    if (job_.ReadHourArchive && ReadArchiveKind(kHourKind) == Outcome::End) return Outcome::End;
    if (Stopped()) return Outcome::End;
    if (job_.MonthArchive) {
        if (ReadArchiveKind(kMonthKind) == Outcome::End) return Outcome::End;
    } else {
        job_.MonthBeginText = job_.MonthEndText = kNoMonthArchiveText;
        job_.SetProgress(kStatusMonthRecord);
        job_.SetProgress(kStatusMonthEmpty);
    }
    if (Stopped()) return Outcome::End;
    if (job_.HasJournal && ReadArchiveKind(kJournalKind) == Outcome::End) return Outcome::End;
    return Stopped() ? Outcome::End : Outcome::GoOn;
}

// Records arrive newest first; the kind ends at the archive's end or at the first record that
// is not new, after which the device is told to stop.
ReadSequence::Outcome ReadSequence::ReadArchiveKind(const ArchiveKindSteps& kind) {
    job_.SetProgress(kind.startCode);
    const int status = SendCommand(kind);
    if (status == kArchiveEmpty) {
        job_.SetProgress(kind.emptyCode);
        return Outcome::GoOn;
    }
    if (status != kArchiveAccepted) return Fail(kStatusNoDevice);
    NewRecordFilter filter = FilterFor(kind);
    uint32_t newest = 0;
    int newestYear = 0;
    bool written = false;
    for (;;) {
        int length = 0;
        if (!ReadBlock(kind, length)) return Fail(kStatusNoDevice);
        if (length == 0) break;
        const NewRecordFilter::Step step =
            Stopped() ? NewRecordFilter::Step{false, 0, true} : filter.Offer(Receive(), size_t(length));
        if (step.stop) {
            StopTransfer(kind);
            if (Stopped()) return Outcome::End;
            if (!written) job_.SetProgress(kind.noNewCode);
            break;
        }
        if (!step.write) continue;
        ClearBehind(int(step.length));  // a record held back earlier may be shorter
        if (newest == 0) {
            newest = RecordStamp(job_.RecvData);
            if (kind.journal && newestYear == 0) newestYear = job_.RecvData[4];
        }
        if (!written && !(job_.*kind.open)()) return Fail(kind.fileFailedCode);
        written = true;
        if (kind.journal)
            job_.JurnalDateText = FormatJurnalTime(std::span<const uint8_t, 5>(job_.RecvData, 5));
        if (!(job_.*kind.write)()) return Fail(kind.fileFailedCode);
        job_.SetProgress(kind.recordCode);
    }
    const uint32_t readAtNewest = filter.ReadAtNewestStamp();
    return CompleteArchiveKind(kind, newest, newestYear, readAtNewest);
}

// The mark moves only once everything of the kind is safely in its files, so that a failure
// loses nothing: the next job reads the same records again.
ReadSequence::Outcome ReadSequence::CompleteArchiveKind(const ArchiveKindSteps& kind,
                                                       uint32_t newest, int newestYear,
                                                       uint32_t readAtNewest) {
    if (kind.clockTotals && !job_.DayRecordTotals && job_.TotalsFile != nullptr &&
        WriteClockTotals() == Outcome::End)
        return Outcome::End;
    if (!CloseFiles()) return Fail(kind.fileFailedCode);
    if (newest != 0) {
        job_.*kind.mark = newest;
        if (kind.journal && newestYear != 0) job_.JurnalYear = newestYear;
    }
    if (CountsAtMark(kind)) job_.*kind.markCount = readAtNewest;
    if (!job_.SaveOldDates()) return Fail(kind.fileFailedCode);
    return Outcome::GoOn;
}

ReadSequence::Outcome ReadSequence::WriteClockTotals() {
    const MemoryAddress clock = MemoryOf(DeviceMemory::Clock, job_.typeIndex);
    std::array<uint8_t, 48> totals{};
    std::array<uint8_t, 3> date{};  // day, month, year
    std::array<uint8_t, 1> hour{};
    if (!GetData(job_.Channel, clock.devType, clock.devAddr, kClockTotalsCell, int(totals.size()),
                 totals) ||
        !GetData(job_.Channel, clock.devType, clock.devAddr, kClockDateCell, int(date.size()), date) ||
        !GetData(job_.Channel, clock.devType, clock.devAddr, kClockHourCell, int(hour.size()), hour))
        return Fail(kStatusNoDevice);
    const std::array<uint8_t, 4> stamp{date[0], date[1], hour[0], date[2]};
    if (!job_.WriteTotalRecord(stamp.data(), totals)) return Fail(kStatusDayFileFailed);
    return Outcome::GoOn;
}

ReadSequence::Outcome ReadSequence::SaveCurrentValues() {
    if (job_.ConnectType == kConnectTypeModem && !GlobalCurDataIfModemFlag.load())
        return Outcome::GoOn;
    job_.SetProgress(kStatusCurrentValues);
    if (!SaveCurrentData(job_.Channel, false, job_.Folder, DeviceFileStem))
        return Fail(kStatusCurrentFileFailed);
    return Outcome::GoOn;
}

int ReadSequence::SendCommand(const ArchiveKindSteps& kind) {
    return job_.Series7 ? SendArchiveCommand2(job_.Channel, kind.command)
                        : SendArchiveCommand(job_.Channel, kind.command);
}

bool ReadSequence::ReadBlock(const ArchiveKindSteps& kind, int& length) {
    const bool received = job_.Series7
                              ? ReadRecordBlock16(job_.Channel, Receive(), length)
                              : ReadRecordBlock(job_.Channel, Receive(), length, TwoPart(kind));
    ClearBehind(received ? length : 0);
    return received;
}

// Its outcome does not matter: the transfer ends either way, and the next command's wake byte
// starts afresh.
void ReadSequence::StopTransfer(const ArchiveKindSteps& kind) {
    int length = 0;
    if (job_.Series7)
        ReadLastBlock16(job_.Channel, Receive(), length);
    else
        ReadLastBlock8(job_.Channel, Receive(), length, TwoPart(kind));
}

// A record shorter than the one before must not carry that one's bytes into its values.
void ReadSequence::ClearBehind(int length) {
    std::fill(job_.RecvData + std::max(length, 0), job_.RecvBuffer.data() + job_.RecvBuffer.size(),
              uint8_t{0});
}

// The journal stamps its events to the minute and the register hour archive its records to
// the hour, so more records with the mark's stamp may have come since; the other kinds stop at
// the first record that is not newer.
bool ReadSequence::CountsAtMark(const ArchiveKindSteps& kind) const {
    return kind.markCount != nullptr && (kind.journal || job_.RegMode);
}

NewRecordFilter ReadSequence::FilterFor(const ArchiveKindSteps& kind) const {
    if (kind.journal) return JournalRecordFilter(job_);
    const uint32_t mark = job_.*kind.mark;
    const bool series7 = job_.Series7;
    return NewRecordFilter(
        [mark, series7](const uint8_t* record) {
            return Job::CompareArchiveDate(mark, RecordStamp(record), series7);
        },
        kStampBytes, CountsAtMark(kind) ? job_.*kind.markCount : 0);
}

bool ReadSequence::CloseFiles() {
    bool closed = true;
    if (job_.MainFile != nullptr) closed = job_.MainFile->Close() && closed;
    if (job_.TotalsFile != nullptr) closed = job_.TotalsFile->Close() && closed;
    job_.MainFile.reset();
    job_.TotalsFile.reset();
    return closed;
}

}  // namespace

void LorvenixiveDataClass::ReadDeviceArchives() { ReadSequence(*this).Run(); }
