/*
 * Reads a modem entry's fields through EntryField, so an entry too short for a field reads it as
 * empty and gets 0 or false.
 */
#include "storage/modem_list_entry.h"

#include "storage/list_entry_field.h"
#include "storage/list_entry_texts.h"

namespace {

constexpr size_t kFlagLetters = 2;

bool FlagLetterIs(const FieldList& entry, size_t position, char letter) {
    const std::string& flags = EntryField(entry, ModemListEntry::kFlags);
    // Both letters must be present even to read the first one: "TR" gives tone dialling and
    // RTS/CTS, while "T" alone gives neither.
    return flags.size() >= kFlagLetters && flags[position] == letter;
}

}  // namespace

int ModemListEntry::AttachmentType(const FieldList& entry) {
    return EntryField(entry, kAttachment) == list_texts::kTcpIp ? 2 : 0;
}

bool ModemListEntry::IsEnabled(const FieldList& entry) { return EntryField(entry, kEnabled) == list_texts::kEnabled; }

bool ModemListEntry::ToneDial(const FieldList& entry) { return FlagLetterIs(entry, 0, kToneDialLetter); }

bool ModemListEntry::RtsCts(const FieldList& entry) { return FlagLetterIs(entry, 1, kRtsCtsLetter); }
