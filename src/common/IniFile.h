#pragma once
// An INI file held in memory. Section and key names match without regard to ASCII case;
// a key with an empty value is present and reads as empty. Comments, blank lines and
// the order of entries survive a load and save. Reads CR LF and LF line ends, writes CR LF.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TIniFile {
public:
    // Parses text; lines that are neither sections nor key=value pairs are kept verbatim.
    void Parse(std::string_view text);
    std::string Serialise() const;

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    bool HasSection(std::string_view section) const;
    // The first line (counted from 1) that is neither a section, an entry, a comment nor
    // blank, as a file cut off or garbled leaves; nothing when every line reads.
    std::optional<std::size_t> FirstUnreadableLine() const;
    void Set(std::string_view section, std::string_view key, std::string_view value);

private:
    struct TLine {
        std::string Raw;        // kept as read for comments and unknown lines
        std::string Section;    // for section headers
        std::string Key, Value; // for entries
        enum { Other, Header, Entry } Kind = Other;
    };
    std::vector<TLine> FLines;
};

// Reads a file into a TIniFile; a missing or unreadable file gives an empty one.
TIniFile LoadIniFile(const std::string& path);
