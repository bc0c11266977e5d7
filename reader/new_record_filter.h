#pragma once
// Which records of a newest-first archive are new since its read mark, for the archives whose
// stamp is coarser than the rate at which the device logs: the journal stamps its events to
// the minute and the register hour archive its records to the hour, so several records can
// share one stamp, and the device may log more with the mark's stamp after a job has read it.
// Stopping at the first record with the mark's stamp would never read those.
//
// With the mark the read-state file keeps how many records with the mark's stamp were read
// (`readAtMark`, LorvenixiveDataClass::JurnalMarkCount or HourMarkCount). Those are the oldest
// records with that stamp, so they arrive last among them: a record with the mark's stamp is
// new exactly when at least readAtMark more records with that stamp follow it. The filter
// therefore holds back the last readAtMark records with the mark's stamp it has seen and
// releases the oldest held one whenever another one arrives; what it still holds when an older
// record or the end of the archive comes was read before, and is dropped. A count of 0 (not
// known: the file was written before counts were kept) keeps the plain rule, under which the
// first record with the mark's stamp ends the reading, so nothing is ever read twice.
//
// The read sequence, per record in arrival order:
//   NewRecordFilter filter = JournalRecordFilter(job);            // reader/journal_file.h
//   ... read a block; length 0: the kind is complete (with nothing written and HeldBack(),
//       there was nothing new: the kind's no-new-data code) ...
//   const NewRecordFilter::Step step = filter.Offer({job.RecvData, capacity}, length);
//   step.stop:   the rest is old: read the last block with the stop variant, complete the kind
//   step.write:  the buffer now holds a new record (step.length bytes), maybe one received
//                earlier: take it as the newest when it is the first, open the file, write it
//   neither:     read the next block
// and when the kind completes with records written, next to the new mark:
//   job.JurnalMarkCount = filter.ReadAtNewestStamp();
// The register hour archive takes the same filter against its mark, with HourMarkCount:
//   NewRecordFilter([mark = job.HourMark](const uint8_t* record) {
//       return LorvenixiveDataClass::CompareArchiveDate(mark, LoadDeviceRaw(record, 4)); }, 4, job.HourMarkCount)
// The records written are the new ones, newest first, as the plain rule writes them.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

class NewRecordFilter {
public:
    // compareWithMark: the kind's comparison of a record with its mark (positive newer, 0 the
    // mark's stamp, negative older). stampBytes: how many leading bytes of a record make the
    // stamp at the mark's resolution. readAtMark: the count kept with the mark, 0 if unknown.
    NewRecordFilter(std::function<int(const uint8_t* record)> compareWithMark, size_t stampBytes,
                    uint32_t readAtMark);

    struct Step {
        bool write = false;  // the buffer holds a new record of `length` bytes: write it
        size_t length = 0;
        bool stop = false;   // no later record can be new
    };

    // Takes the record of `length` bytes at the start of `buffer`. When it releases a record it
    // held, that record is put in the buffer in place of this one, which it keeps.
    Step Offer(std::span<uint8_t> buffer, size_t length);

    // The count to keep with the new mark once the kind is complete: how many records with the
    // stamp of the newest record written have now been read; readAtMark when none was written.
    uint32_t ReadAtNewestStamp() const;
    // Whether it holds records with the mark's stamp that no later record has released yet:
    // at the archive's end those were all read before.
    bool HeldBack() const { return !held_.empty(); }

private:
    void NoteWritten(const uint8_t* record, size_t length, bool atMark);

    std::function<int(const uint8_t*)> compareWithMark_;
    size_t stampBytes_;
    uint32_t readAtMark_;
    std::deque<std::vector<uint8_t>> held_;
    bool wroteAny_ = false;
    std::vector<uint8_t> newestStamp_;
    bool newestIsMark_ = false;
    uint32_t writtenAtNewest_ = 0;
};
