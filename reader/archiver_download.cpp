// The archiver download: the archiver's whole dump in one stream, every meter in it written to
// the same archive files a direct reading of that meter writes.

#include <algorithm>
#include <cstring>
#include <optional>

#include "protocol/archive_protocol.h"
#include "protocol/read_status.h"
#include "reader/archive_file_names.h"
#include "reader/archiver_files.h"
#include "reader/archiver_packets.h"
#include "reader/device_file_stem.h"
#include "reader/device_in_reading.h"
#include "reader/lorvenixive_data.h"

namespace {

class ArchiverDownload {
public:
    explicit ArchiverDownload(LorvenixiveDataClass& job) : job_(job) {}
    void Run();

private:
    enum class Step { GoOn, End };
    // What a record packet did to the device: nothing more, its end, or the end of the download.
    enum class Handled { Record, DeviceEnded, End };

    bool Stopped() const { return job_.Terminated(); }
    Step Fail(int code);
    Handled FailRecord(int code) {
        Fail(code);
        return Handled::End;
    }
    // Waits for the next device packet at RecvData; End when the stream ended, a packet
    // failed or the job was stopped (each already reported).
    Step AwaitDevice(int& length);
    Step BeginDevice(int length);
    Step ReadRecords();
    Handled Handle(int length);
    Handled HandleDay();
    Handled HandleMonth();
    Handled HandleHour();
    Handled HandleTotals(int contentLength);
    void HandleIdentWord2(int contentLength);
    // Reads the rest of a two-part record and joins it to the first part. Without a
    // continuation the packet that came instead is moved into RecvBuffer to be handled as
    // usual; `length` is then its length.
    enum class Joined { Yes, OtherPacket, Failed };
    Joined ReadContinuation(int firstContentLength, int& length);
    // Closes the open files; false (the kind's file code reported) when a write or the close
    // failed.
    bool CloseFiles();
    // Zeroes what an earlier, longer record left behind the received one.
    void ClearBehind(int contentLength);
    std::span<const uint8_t> Content(int contentLength) const {
        return {job_.RecvData, size_t(std::max(contentLength, 0))};
    }
    std::string StemName(ArchiveKind kind) const { return stem_ + std::string(ArchiveFileSuffix(kind, job_.RegMode)); }

    LorvenixiveDataClass& job_;
    ArchiverFiles files_;
    std::string stem_;
    // The meter being downloaded, claimed as a direct reading claims it. A meter that another
    // job of this process is reading is left to that job: its packets are read and dropped.
    std::optional<DeviceInReading> claim_;
    uint8_t currentType_ = 0;
    bool firstHour_ = true, firstDay_ = true, firstMonth_ = true;
    int identHighHalf_ = 0;
    int openFilesCode_ = 0;  // the file code of the kind whose files are open; 0 when none
    std::array<uint8_t, kArchiverPacketMax> continuation_{};
};

void ArchiverDownload::Run() {
    job_.DevicesRead = 0;
    job_.SetProgress(kStatusArchiver);
    const int status = SendArchiveCommand(job_.Channel, kArchiveCommandDays);
    if (status == kArchiveEmpty) {
        job_.SetProgress(kStatusArchiverEmpty);
        return;
    }
    if (status != kArchiveAccepted) {
        job_.SetProgress(kStatusNoDevice);
        return;
    }
    for (;;) {
        int length = 0;
        if (AwaitDevice(length) == Step::End || BeginDevice(length) == Step::End) return;
        if (ReadRecords() == Step::End) return;
        if (!CloseFiles() || Stopped()) return;
        claim_.reset();
    }
}

ArchiverDownload::Step ArchiverDownload::Fail(int code) {
    job_.SetProgress(code);
    return Step::End;
}

ArchiverDownload::Step ArchiverDownload::AwaitDevice(int& length) {
    for (;;) {
        if (Stopped()) return Step::End;
        if (!ReadRecordBlock(job_.Channel, {job_.RecvData, size_t(kMaxBlock8)}, length, false))
            return Fail(kStatusNoDevice);
        if (length == 0) return Fail(kStatusDone);
        if (job_.RecvData[0] == uint8_t(ArchiverPacket::Device)) return Step::GoOn;
    }
}

ArchiverDownload::Step ArchiverDownload::BeginDevice(int length) {
    job_.DevicesRead += 1;
    job_.DeviceNumber = PacketDeviceNumber({job_.RecvData, size_t(length)});
    // The number comes from outside: every file name is built on its safe stem.
    stem_ = DeviceFileStem(job_.DeviceNumber);
    job_.HourFileName = job_.DayFileName = job_.TotalFileName = stem_;
    job_.MonthFileName = job_.MonthTotalFileName = stem_;
    job_.SetProgress(kStatusNumberReceived);
    claim_.reset();
    claim_.emplace(job_.Folder, stem_);

    if (!ReadBlock256(job_.Channel, {job_.RecvData, size_t(kMaxBlock256)}, length)) return Fail(kStatusNoDevice);
    const std::optional<uint32_t> value = PacketIdentValue({job_.RecvData, size_t(length)});
    if (!value) return Fail(kStatusArchiverBadData);
    job_.IdentTopByte = static_cast<uint8_t>(*value >> 24);
    job_.DecodeDeviceFlags(*value & 0xFFFFu);
    identHighHalf_ = static_cast<int32_t>(*value) >> 16;

    firstHour_ = firstDay_ = firstMonth_ = true;
    job_.MonthEndText.clear(), job_.MonthBeginText.clear(), job_.JurnalDateText.clear();
    job_.HourEndText.clear(), job_.HourBeginText.clear(), job_.DayEndText.clear(), job_.DayBeginText.clear();
    job_.MainFile.reset();
    job_.TotalsFile.reset();
    currentType_ = 0;
    return Step::GoOn;
}

ArchiverDownload::Step ArchiverDownload::ReadRecords() {
    for (;;) {
        if (Stopped()) return Step::GoOn;
        int length = 0;
        // The type byte lands just before RecvData, the record from RecvData on.
        if (!ReadBlock256(job_.Channel, {job_.RecvBuffer.data(), size_t(kMaxBlock256)}, length))
            return Fail(kStatusNoDevice);
        switch (Handle(length)) {
            case Handled::Record: break;
            case Handled::DeviceEnded: return Step::GoOn;
            case Handled::End: return Step::End;
        }
    }
}

ArchiverDownload::Handled ArchiverDownload::Handle(int length) {
    if (!claim_->Claimed())
        return job_.RecvBuffer[0] == uint8_t(ArchiverPacket::EndOfDevice) ? Handled::DeviceEnded : Handled::Record;
    for (;;) {
        const uint8_t type = job_.RecvBuffer[0];
        const int contentLength = length - 1;
        ClearBehind(contentLength);
        if (type != currentType_) {
            currentType_ = type;
            if (!CloseFiles()) return Handled::End;
        }
        switch (ArchiverPacket(type)) {
            case ArchiverPacket::HourRecord: return HandleHour();
            case ArchiverPacket::DayRecord: return HandleDay();
            case ArchiverPacket::MonthRecord: return HandleMonth();
            case ArchiverPacket::Totals: return HandleTotals(contentLength);
            case ArchiverPacket::EndOfDevice: return Handled::DeviceEnded;
            case ArchiverPacket::IdentWord2:
                HandleIdentWord2(contentLength);
                return Handled::Record;
            case ArchiverPacket::DayFirstPart:
            case ArchiverPacket::MonthFirstPart:
                switch (ReadContinuation(contentLength, length)) {
                    case Joined::Yes:
                        return type == uint8_t(ArchiverPacket::DayFirstPart) ? HandleDay() : HandleMonth();
                    case Joined::Failed: return Handled::End;
                    case Joined::OtherPacket: continue;  // only the orphaned first part is dropped
                }
                return Handled::End;
            default: return Handled::Record;  // not a packet of the dump's records: ignored
        }
    }
}

ArchiverDownload::Joined ArchiverDownload::ReadContinuation(int firstContentLength, int& length) {
    int secondLength = 0;
    if (!ReadBlock256(job_.Channel, continuation_, secondLength)) {
        Fail(kStatusNoDevice);
        return Joined::Failed;
    }
    if (secondLength < 1) secondLength = 1;
    if (continuation_[0] != uint8_t(ArchiverPacket::Continuation)) {
        std::memcpy(job_.RecvBuffer.data(), continuation_.data(), size_t(secondLength));
        length = secondLength;
        return Joined::OtherPacket;
    }
    std::memcpy(job_.RecvData + firstContentLength, continuation_.data() + 1, size_t(secondLength - 1));
    ClearBehind(firstContentLength + secondLength - 1);
    return Joined::Yes;
}

ArchiverDownload::Handled ArchiverDownload::HandleHour() {
    if (firstHour_) {
        job_.HourFileName += std::string(ArchiveFileSuffix(ArchiveKind::Hour, job_.RegMode));
        job_.SetProgress(kStatusHourArchive);
        job_.BuildConfigLine();
        firstHour_ = false;
    }
    openFilesCode_ = kStatusHourFileFailed;
    if (job_.MainFile == nullptr && !files_.OpenHour(job_)) return FailRecord(kStatusHourFileFailed);
    if (!job_.WriteHourRecord()) return FailRecord(kStatusHourFileFailed);
    job_.SetProgress(kStatusHourRecord);
    return Handled::Record;
}

ArchiverDownload::Handled ArchiverDownload::HandleDay() {
    if (firstDay_) {
        job_.DayFileName += std::string(ArchiveFileSuffix(ArchiveKind::Day, false));
        job_.TotalFileName += std::string(ArchiveFileSuffix(ArchiveKind::DayTotals, false));
        job_.SetProgress(kStatusDayArchive);
        job_.BuildConfigLine();
        firstDay_ = false;
    }
    openFilesCode_ = kStatusDayFileFailed;
    if (job_.MainFile == nullptr && !files_.OpenDay(job_)) return FailRecord(kStatusDayFileFailed);
    if (!job_.WriteDayRecord()) return FailRecord(kStatusDayFileFailed);
    job_.SetProgress(kStatusDayRecord);
    return Handled::Record;
}

ArchiverDownload::Handled ArchiverDownload::HandleMonth() {
    if (firstMonth_) {
        job_.MonthFileName += std::string(ArchiveFileSuffix(ArchiveKind::Month, false));
        job_.MonthTotalFileName += std::string(ArchiveFileSuffix(ArchiveKind::MonthTotals, false));
        job_.SetProgress(kStatusMonthArchive);
        job_.BuildConfigLine();
        firstMonth_ = false;
    }
    openFilesCode_ = kStatusMonthFileFailed;
    if (job_.MainFile == nullptr && !files_.OpenMonth(job_)) return FailRecord(kStatusMonthFileFailed);
    if (!job_.WriteMonthRecord()) return FailRecord(kStatusMonthFileFailed);
    job_.SetProgress(kStatusMonthRecord);
    return Handled::Record;
}

ArchiverDownload::Handled ArchiverDownload::HandleTotals(int contentLength) {
    // Devices whose day records carry the totals have them written with each record.
    if (job_.DayRecordTotals) return Handled::Record;
    const std::optional<TotalsPacket> totals = PacketTotals(Content(contentLength));
    if (!totals) return Handled::Record;
    openFilesCode_ = kStatusDayFileFailed;
    if (job_.TotalsFile == nullptr) {
        job_.BuildConfigLine();
        if (!files_.OpenDayTotals(job_, StemName(ArchiveKind::DayTotals))) return FailRecord(kStatusDayFileFailed);
    }
    if (!job_.WriteTotalRecord(totals->stamp.data(), totals->block)) return FailRecord(kStatusDayFileFailed);
    return Handled::Record;
}

void ArchiverDownload::HandleIdentWord2(int contentLength) {
    if (!job_.HasIdentWord2) return;
    const std::optional<uint32_t> word2 = PacketIdentWord2(Content(contentLength));
    if (word2) job_.DecodeExtendedFlags(*word2, identHighHalf_);
}

bool ArchiverDownload::CloseFiles() {
    bool closed = true;
    if (job_.MainFile != nullptr) closed = job_.MainFile->Close();
    if (job_.TotalsFile != nullptr) closed = job_.TotalsFile->Close() && closed;
    job_.MainFile.reset();
    job_.TotalsFile.reset();
    if (!closed) Fail(openFilesCode_);
    openFilesCode_ = 0;
    return closed;
}

void ArchiverDownload::ClearBehind(int contentLength) {
    const size_t used = size_t(job_.RecvData - job_.RecvBuffer.data()) + size_t(std::max(contentLength, 0));
    std::fill(job_.RecvBuffer.begin() + long(std::min(used, job_.RecvBuffer.size())), job_.RecvBuffer.end(), 0);
}

// The series tag of the archiver's configuration line; empty when the flags name none.
std::string SeriesTag(const LorvenixiveDataClass& job) {
    if (job.Series7) {
        switch (job.Circuits7) {
            case 1: return "SER:J7";
            case 2: return "SER:G7";
            case 3: return "SER:U7";
            default: return {};
        }
    }
    if (job.SeriesU || job.W2Bit4) return "SER:U";
    if ((job.SeriesF || job.SeriesL) && job.SeriesG5) return "SER:G5";
    if ((job.SeriesF || job.SeriesL) && job.SeriesF) return "SER:F";
    if (job.SeriesL) return "SER:L";
    if (job.SeriesJ && job.HasIdentWord2) return "SER:JW";
    if (job.SeriesJ) return "SER:J";
    if (job.SeriesG) return "SER:G";
    return {};
}

}  // namespace

void LorvenixiveDataClass::ReadFromArchiver() {
    ArchiverDownload download(*this);
    download.Run();
    // Whatever ended the download, no file stays open behind it, and the files are closed
    // before the meter's claim goes.
    MainFile.reset();
    TotalsFile.reset();
}

void LorvenixiveDataClass::BuildConfigLine() { ConfigLine = "CFG " + SeriesTag(*this) + "\n"; }
