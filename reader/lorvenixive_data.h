#pragma once
// One read job: a worker thread that waits for its line (when it opens the line itself), runs
// the device read sequence or the archiver download over it, gives its own line back to the
// port manager and frees itself.
//
// Every step reaches the listening window as a status code, carried onto the user-interface
// thread while the job waits, so the window may read the published fields below while it
// handles the code. Order: 1 first; then 100 when the line failed to connect, or the body's
// codes; 22 just before the job gives back a line of its own; 21 last, always. A job that is
// told to terminate sends no code of its own for it; the end codes still follow.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/worker_thread.h"
#include "ports/port.h"
#include "reader/archive_text_file.h"
#include "reader/read_job_body.h"

// The listening window's handler, called on the user-interface thread.
using TReaderProgressEvent = std::function<void(int ownerTag, int code)>;

class LorvenixiveDataClass final : public platform::WorkerThread {
public:
    static constexpr size_t kRecvBufferSize = 1026;
    static constexpr int kArchiverConnectType = 4;

    // Creates the job and starts its thread. The pointer is valid until the job's code 21 has
    // been handled; the job frees itself after that. OwnPort needs a Channel.
    static LorvenixiveDataClass* Launch(int OwnerTag, bool OwnPort, std::string ConnectString,
                                        Port* Channel, unsigned char GateNumber,
                                        TReaderProgressEvent OnProgress, bool ReadAll,
                                        bool ReadHourArchive, int ConnectType,
                                        std::filesystem::path Folder = {});
    ~LorvenixiveDataClass() override = default;

    // Stores the code and, when a handler is set, runs it on the user-interface thread and
    // waits until it has returned. The only way codes leave the job.
    void SetProgress(int code);
    // The text the windows show for a status code (UTF-8); empty for codes without one.
    static std::string GetStatusText(int code);
    // For the watchdog of the poll window: one tick more without a received byte, and the
    // ticks so far. Both safe from the user-interface thread, also while the job gives its
    // line back.
    void ChannelTick();
    int ChannelIdleTime();

    // Written only by the job's own thread; it clears it, under channelLock_, when it gives
    // its own line back, and never touches the line after that.
    Port* Channel;
    uint8_t GateNumber;  // 0: the device is not behind a gateway
    int LastCode = 0;
    TReaderProgressEvent OnProgress;
    int ConnectType;  // kArchiverConnectType: archiver download; otherwise a device read
    int OwnerTag;     // passed back with every code; the poll window rewrites it
    bool OwnPort;     // the job opens the line itself and gives it back at its end
    bool ReadAll;     // read every record, whatever the stored read marks say
    bool ReadHourArchive;
    std::array<uint8_t, kRecvBufferSize> RecvBuffer{};
    uint8_t* const RecvData = RecvBuffer.data() + 1;  // where every received block lands

    // Published for the listeners; which are valid after which code is part of the codes'
    // contract.
    // The device's number, its code page 1251 bytes held as UTF-8: what the windows show, and
    // (through DeviceFileStem) the stem of every file name; the files' header lines get the
    // device's own bytes back.
    std::string DeviceNumber;
    std::string HourFileName;
    std::string DayFileName;
    std::string MonthFileName;
    std::string TotalFileName;
    std::string MonthTotalFileName;
    std::string OldDatesFileName;
    std::string JurnalFileName;
    std::string DayBeginText, DayEndText;
    std::string HourBeginText, HourEndText;
    std::string JurnalDateText;
    std::string MonthBeginText, MonthEndText;
    int typeIndex = 0;
    std::string ConfigLine;
    std::string ConnectString;  // what the line's Open gets when OwnPort is set
    // Where the job's files go: the program's folder, which is the current directory when
    // empty; tests give a folder of their own.
    std::filesystem::path Folder;
    std::unique_ptr<ArchiveTextFile> MainFile;    // the archive file being written, if any
    std::unique_ptr<ArchiveTextFile> TotalsFile;  // the totals file being written, if any
    // Newest record stamp read so far per archive kind; 0 = none.
    uint32_t HourMark = 0;
    uint32_t DayMark = 0;
    uint32_t MonthMark = 0;
    uint32_t JurnalMark = 0;
    int JurnalYear = 0;
    // How many records that carry exactly the hour mark's or the journal mark's stamp have been
    // read (0: not known). Those archives stamp to the hour or minute, so the device may log
    // more records with the mark's stamp after a job read it; see NewRecordFilter.
    uint32_t HourMarkCount = 0;
    uint32_t JurnalMarkCount = 0;
    int DevicesRead = 0;

    // Identification flags, decoded from the device's identification words; the
    // configuration line and every file writer choose their items and columns by them.
    bool W1Bit15 = false, W1Bit14 = false, W1Bit13 = false;
    bool SeriesG = false;
    bool DayRecordTotals = false;
    bool SeriesJ = false;
    bool W1Bit6 = false;
    bool HasIdentWord2 = false;
    int W1Mode = 0;
    bool ThreeSystemLayout = false;
    bool SeriesU = false;
    bool RegMode = false;
    bool SeriesL = false;
    bool SeriesF = false;
    bool SeriesF5 = false;
    bool SeriesG5 = false;
    bool TopByteIs34 = false;
    bool W2Bit4 = false;
    bool OnePartRecords = false;
    bool VolumeOnlyLayout = false;
    bool HasJournal = false;
    bool W2Bit29 = false;
    bool Series7 = false;
    bool MonthArchive = false;
    int Circuits7 = 0;
    uint8_t IdentTopByte = 0;

    // The device read sequence and its parts, each in a unit of its own.
    void ReadDeviceArchives();
    void DecodeDeviceFlags(unsigned identWord1);
    void DecodeExtendedFlags(unsigned identWord2, int identHighHalf);
    // Positive when the record's stamp is newer than the mark (0: nothing read yet); the
    // stamp's byte order, and so the comparison, depends on Series7.
    int CompareArchiveDate(uint32_t mark, uint32_t stamp) const;
    static int CompareArchiveDate(uint32_t mark, uint32_t stamp, bool series7);
    bool ReadDeviceConfig();
    void LoadOldDates();
    bool SaveOldDates();
    // Day archive and its totals.
    bool OpenDayFiles();
    bool WriteDayRecord();
    bool WriteTotalRecord(const uint8_t* stamp, std::array<uint8_t, 48> block);
    // Hour archive.
    bool CreateHourFile();
    bool WriteHourRecord();
    // Month archive and its totals.
    bool CreateMonthFiles();
    bool WriteMonthRecord();
    // Journal.
    bool CreateJournalFile();
    bool WriteJournalRecord();
    static int CompareJournalStamp(uint32_t mark, int year, const uint8_t* record);
    static int CompareByte(uint8_t a, uint8_t b) { return int(a) - int(b); }
    // The archiver download.
    void ReadFromArchiver();
    // The configuration line of the archiver's files: "CFG ", the series tag of the flags in
    // force, the line end.
    void BuildConfigLine();

protected:
    void Execute() override;

private:
    LorvenixiveDataClass(int OwnerTag, bool OwnPort, std::string ConnectString, Port* Channel,
                         unsigned char GateNumber, TReaderProgressEvent OnProgress, bool ReadAll,
                         bool ReadHourArchive, int ConnectType);

    void DoProgress();
    // Opens the line and waits until it is connected (true), failed (code 100, false) or the
    // job is told to terminate (false, no code).
    bool WaitForLine();
    void PauseUnlessTerminated();
    void GiveBackLine();

    std::mutex channelLock_;
    ReadJobBody body_;
};
