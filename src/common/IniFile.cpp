/*
 * Keeps an INI file as a vector of lines, one per physical line, each tagged as a header, an entry
 * or other text. Parse fills the vector, Get and HasSection scan it in file order, and Set edits
 * or inserts lines in place. Serialise rebuilds headers and entries from their parsed parts and
 * copies other lines from their raw text. Together these keep comments and ordering intact across
 * a load-modify-save cycle.
 */
#include "IniFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

void TIniFile::Parse(std::string_view text) {
    FLines.clear();
    // Some editors add a mark in front of one that is already there; every one of them
    // would otherwise hide the first section.
    while (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    std::size_t pos = 0;
    while (pos < text.size()) {
        // The last line may lack a newline; setting pos past the end then stops the loop. Text
        // ending in '\n' produces no empty trailing line.
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(pos, end - pos);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        pos = end + 1;

        TLine line;
        line.Raw = std::string(raw);
        const std::string_view trimmed = Trim(raw);
        // A header needs a ']' somewhere after the '['. Anything after the ']' is dropped, and "[
        // Main ]" names section "Main"; a '[' line without ']' stays Other.
        if (trimmed.size() >= 2 && trimmed.front() == '[') {
            const std::size_t close = trimmed.find(']');
            if (close != std::string_view::npos) {
                line.Kind = TLine::Header;
                line.Section = std::string(Trim(trimmed.substr(1, close - 1)));
            }
        } else if (!trimmed.empty() && trimmed.front() != ';' && trimmed.front() != '#') {
            const std::size_t eq = trimmed.find('=');
            // Because trimmed starts with a non-space, eq > 0 guarantees a non-empty key; "=x"
            // stays Other.
            if (eq != std::string_view::npos && eq > 0) {
                line.Kind = TLine::Entry;
                line.Key = std::string(Trim(trimmed.substr(0, eq)));
                line.Value = std::string(Trim(trimmed.substr(eq + 1)));
            }
        }
        FLines.push_back(std::move(line));
    }
}

std::string TIniFile::Serialise() const {
    std::string out;
    // Headers and entries are written in normalised form, so "  Key = v " is saved as "Key=v".
    // Every line, the last included, ends in CR LF.
    for (const TLine& line : FLines) {
        switch (line.Kind) {
        case TLine::Header:
            out += "[" + line.Section + "]";
            break;
        case TLine::Entry:
            out += line.Key + "=" + line.Value;
            break;
        case TLine::Other:
            out += line.Raw;
            break;
        }
        out += "\r\n";
    }
    return out;
}

std::optional<std::string> TIniFile::Get(std::string_view section, std::string_view key) const {
    bool inSection = false;
    for (const TLine& line : FLines) {
        // inSection is recomputed at every header, so entries under repeated headers of the same
        // name are all searched, and the first match in file order wins.
        if (line.Kind == TLine::Header)
            inSection = SameName(line.Section, section);
        else if (inSection && line.Kind == TLine::Entry && SameName(line.Key, key))
            return line.Value;
    }
    return std::nullopt;
}

bool TIniFile::HasSection(std::string_view section) const {
    return std::any_of(FLines.begin(), FLines.end(), [&](const TLine& line) {
        return line.Kind == TLine::Header && SameName(line.Section, section);
    });
}

std::optional<std::size_t> TIniFile::FirstUnreadableLine() const {
    // The index into FLines matches the physical line number after the byte-order marks are
    // removed, hence the + 1.
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        const std::string_view trimmed = Trim(FLines[i].Raw);
        if (FLines[i].Kind == TLine::Other && !trimmed.empty() && trimmed.front() != ';' &&
            trimmed.front() != '#')
            return i + 1;
    }
    return std::nullopt;
}

void TIniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    bool inSection = false;
    // sectionEnd moves past each matching header and past each entry within it. In "[A]", "x=1",
    // "", "[B]", a new key for A goes at index 2, ahead of the blank line. With repeated sections
    // the last one receives the key.
    std::size_t sectionEnd = FLines.size(); // after the last entry of the section
    bool sectionFound = false;
    for (std::size_t i = 0; i < FLines.size(); ++i) {
        TLine& line = FLines[i];
        if (line.Kind == TLine::Header) {
            inSection = SameName(line.Section, section);
            if (inSection) {
                sectionFound = true;
                sectionEnd = i + 1;
            }
        } else if (inSection && line.Kind == TLine::Entry) {
            if (SameName(line.Key, key)) {
                // Only the value changes, so the key keeps the case it had in the file.
                line.Value = std::string(value);
                return;
            }
            sectionEnd = i + 1;
        }
    }
    TLine entry;
    entry.Kind = TLine::Entry;
    entry.Key = std::string(key);
    entry.Value = std::string(value);
    if (sectionFound) {
        FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), std::move(entry));
        return;
    }
    // No section matched, so a header spelled as given and the entry are appended at the end.
    TLine header;
    header.Kind = TLine::Header;
    header.Section = std::string(section);
    FLines.push_back(std::move(header));
    FLines.push_back(std::move(entry));
}

TIniFile LoadIniFile(const std::string& path) {
    TIniFile ini;
    // Binary mode keeps the CR bytes, which Parse removes itself.
    std::ifstream in(path, std::ios::binary);
    if (in)
        ini.Parse(
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    return ini;
}
