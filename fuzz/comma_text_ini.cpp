// Feeds arbitrary bytes to the comma-text reader and to the INI reader and checks what must
// hold for any input: comma text written from what was read reads back the same fields, an INI
// text reads the same after a trip through its own serialisation and the same as a read-only
// snapshot of its bytes, and a write changes its own key or section and nothing else.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp1251.h"
#include "platform/ini_file.h"
#include "platform/ini_snapshot.h"
#include "storage/comma_text.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

std::string Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// Latin letters only: no Cyrillic letter folds to a Latin one, so this decides equality with
// an ASCII name exactly.
bool SameAsciiName(std::string_view name, std::string_view ascii) {
    std::string trimmed = Trimmed(name);
    if (trimmed.size() != ascii.size()) return false;
    for (size_t i = 0; i < ascii.size(); ++i) {
        char c = trimmed[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
        if (c != ascii[i]) return false;
    }
    return true;
}

// The section names the input's header lines give, as UTF-8.
std::vector<std::string> SectionNames(std::string_view bytes) {
    std::vector<std::string> names{"Options"};
    while (!bytes.empty()) {
        size_t end = bytes.find('\n');
        std::string line = Trimmed(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (!line.empty() && line.front() == '[') names.push_back(platform::Cp1251ToUtf8(line.substr(1, line.find(']') - 1)));
    }
    return names;
}

std::vector<std::vector<platform::IniEntry>> Sections(const platform::IniText& text,
                                                      const std::vector<std::string>& names) {
    std::vector<std::vector<platform::IniEntry>> sections;
    for (const std::string& name : names) sections.push_back(text.ReadSection(name));
    return sections;
}

void CheckCommaText(std::string_view bytes) {
    std::vector<std::string> fields = storage::CommaTextToFields(bytes);
    std::string text = storage::FieldsToCommaText(fields);
    Check(storage::CommaTextToFields(text) == fields);
    Check(storage::FieldsToCommaText(storage::CommaTextToFields(text)) == text);
}

// Every section other than "Options" must read as before.
void CheckOtherSectionsUnchanged(const platform::IniText& text, const std::vector<std::string>& names,
                                 const std::vector<std::vector<platform::IniEntry>>& before) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (!SameAsciiName(names[i], "options")) Check(text.ReadSection(names[i]) == before[i]);
    }
}

// The read-only snapshot of the same bytes reads every section and key as the editable text.
void CheckSnapshotReadsTheSame(const platform::IniText& text, std::string bytes, const std::vector<std::string>& names) {
    const platform::IniSnapshot snapshot = platform::IniSnapshot::Parse(std::move(bytes));
    for (const std::string& name : names) {
        const std::vector<platform::IniEntry> section = text.ReadSection(name);
        Check(snapshot.ReadSection(name) == section);
        Check(snapshot.SectionExists(name) == text.SectionExists(name));
        for (const platform::IniEntry& entry : section) Check(snapshot.ReadString(name, entry.key, "-") == entry.value);
    }
}

void CheckReadsSameAfterSerialisation(const platform::IniText& text, const std::vector<std::string>& names) {
    std::string bytes = text.Serialize();
    platform::IniText again = platform::IniText::Parse(bytes);
    Check(again.Serialize() == bytes);
    Check(Sections(again, names) == Sections(text, names));
    CheckSnapshotReadsTheSame(text, bytes, names);
}

void CheckIni(std::string_view bytes) {
    const std::vector<std::string> names = SectionNames(bytes);
    const platform::IniText original = platform::IniText::Parse(bytes);
    const auto before = Sections(original, names);
    CheckSnapshotReadsTheSame(original, std::string(bytes), names);
    CheckReadsSameAfterSerialisation(original, names);

    // A value the file can hold: the input's bytes without line breaks and NULs.
    std::string storable;
    for (char c : bytes.substr(0, 200)) {
        if (c != '\r' && c != '\n' && c != '\0') storable += c;
    }
    const std::string value = platform::Cp1251ToUtf8(storable);

    platform::IniText written = original;
    Check(static_cast<bool>(written.WriteString("Options", "Key", value)));
    Check(written.ReadString("OPTIONS", "key", "-") == value);
    CheckOtherSectionsUnchanged(written, names, before);
    std::vector<platform::IniEntry> otherKeys, otherKeysBefore;
    for (const auto& entry : original.ReadSection("Options")) {
        if (!SameAsciiName(entry.key, "key")) otherKeysBefore.push_back(entry);
    }
    for (const auto& entry : written.ReadSection("Options")) {
        if (!SameAsciiName(entry.key, "key")) otherKeys.push_back(entry);
    }
    Check(otherKeys == otherKeysBefore);
    CheckReadsSameAfterSerialisation(written, names);

    platform::IniText replaced = original;
    const std::vector<platform::IniEntry> entries{{"ItemsNumber", "1"}, {"I1", value}};
    Check(static_cast<bool>(replaced.ReplaceSection("Options", entries)));
    Check(replaced.ReadSection("Options") == entries);
    CheckOtherSectionsUnchanged(replaced, names, before);
    CheckReadsSameAfterSerialisation(replaced, names);

    platform::IniText erased = original;
    erased.EraseSection("Options");
    Check(!erased.SectionExists("Options"));
    CheckOtherSectionsUnchanged(erased, names, before);

    // A write under a name taken from the input either is refused or reads back.
    platform::IniText named = original;
    const std::string& section = names.back();
    if (named.WriteString(section, "Ключ", value)) Check(named.ReadString(section, "КЛЮЧ", "-") == value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Check(platform::Utf8ToCp1251(platform::Cp1251ToUtf8(bytes)) == bytes);
    CheckCommaText(bytes);
    CheckIni(bytes);
    return 0;
}
