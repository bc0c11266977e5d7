#pragma once
// A modem of the pool ("ModemList"): exactly 11 text fields, stored as one comma text per key.

#include <cstddef>

#include "storage/options_file.h"

struct ModemListEntry {
    static constexpr size_t kFieldCount = 11;

    static constexpr size_t kAttachment = 0;  // "DIRECT" serial port or "TCP_IP" converter
    static constexpr size_t kAddress = 1;     // port name, or address ":" port
    static constexpr size_t kComment = 2;
    static constexpr size_t kReserved = 3;   // always "0", never read
    static constexpr size_t kEnabled = 4;    // "1": the modem belongs to the pool
    static constexpr size_t kOperators = 5;  // comma text of operator names; "Не важно" alone: all
    static constexpr size_t kBeginHour = 6;  // 0..23
    static constexpr size_t kEndHour = 7;    // 1..24, exclusive; not above the begin: through midnight
    static constexpr size_t kInitString = 8;
    static constexpr size_t kSpeed = 9;  // bit/s, a multiple of 2400; "19200" for TCP modems
    static constexpr size_t kFlags = 10;  // dialling letter, then flow control letter

    // The letters of the flags field.
    static constexpr char kToneDialLetter = 'T';
    static constexpr char kPulseDialLetter = 'I';
    static constexpr char kRtsCtsLetter = 'R';
    static constexpr char kNoFlowLetter = 'N';

    // As the pool takes the attachment: 2 for "TCP_IP", else 0 (a serial port).
    static int AttachmentType(const FieldList& entry);
    static bool IsEnabled(const FieldList& entry);
    // The flags are read only from a field of at least two letters: a shorter field, which no
    // editor writes, sets neither flag.
    static bool ToneDial(const FieldList& entry);
    static bool RtsCts(const FieldList& entry);
};
