/*
 * Picks the new records of a newest-first archive against a mark: Offer holds records carrying the
 * mark's stamp in a queue until readAtMark more such records follow, then releases the oldest held
 * one through the caller's buffer, and NoteWritten tracks the first written record's stamp and its
 * repeats for ReadAtNewestStamp.
 */
#include "reader/new_record_filter.h"

#include <algorithm>

NewRecordFilter::NewRecordFilter(std::function<int(const uint8_t* record)> compareWithMark,
                                 size_t stampBytes, uint32_t readAtMark)
    : compareWithMark_(std::move(compareWithMark)), stampBytes_(stampBytes), readAtMark_(readAtMark) {}

NewRecordFilter::Step NewRecordFilter::Offer(std::span<uint8_t> buffer, size_t length) {
    length = std::min(length, buffer.size());
    const int comparison = compareWithMark_(buffer.data());
    if (comparison > 0) {
        NoteWritten(buffer.data(), length, false);
        return {true, length, false};
    }
    if (comparison < 0 || readAtMark_ == 0) return {false, 0, true};

    held_.emplace_back(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(length));
    // With readAtMark 2 and mark-stamped records A, B, C in turn, A and B stay held; C makes
    // three, so A is released, having two such records after it.
    if (held_.size() <= readAtMark_) return {};
    const std::vector<uint8_t> released = std::move(held_.front());
    held_.pop_front();
    // The released record came through a buffer of this size, so it fits.
    const size_t releasedLength = std::min(released.size(), buffer.size());
    std::copy_n(released.begin(), releasedLength, buffer.begin());
    NoteWritten(buffer.data(), releasedLength, true);
    return {true, releasedLength, false};
}

void NewRecordFilter::NoteWritten(const uint8_t* record, size_t length, bool atMark) {
    const std::vector<uint8_t> stamp(record, record + std::min(length, stampBytes_));
    if (!wroteAny_) {
        wroteAny_ = true;
        newestStamp_ = stamp;
        newestIsMark_ = atMark;
        writtenAtNewest_ = 1;
    } else if (stamp == newestStamp_) {
        ++writtenAtNewest_;
    }
}

uint32_t NewRecordFilter::ReadAtNewestStamp() const {
    if (!wroteAny_) return readAtMark_;
    // When the newest written record had the mark's stamp, the records read before share it too:
    // one written plus readAtMark 2 gives 3.
    return writtenAtNewest_ + (newestIsMark_ ? readAtMark_ : 0);
}
