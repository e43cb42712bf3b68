#pragma once
// Whether a settings file read for a reload can be the monitor's: a file caught empty or
// half-written by an editor or a configuration tool would otherwise turn every setting into
// its default (60 Hz on a 50 Hz site, the working folder as data directory) until the next
// reload. The reload reads the file twice, a little apart, and applies it only when both
// reads agree and the text passes these checks.
#include <optional>
#include <string>

// Why text cannot be applied, or empty when it can: it is empty, holds NUL bytes, has a line
// that is no section, entry, comment or blank line, has no [General] section, or leaves
// "Data Directory" empty.
std::string SettingsFileProblem(const std::string& text);

// The same for two reads of one file (nothing: the file could not be read), plus: both
// reads must be the same text.
std::string SettingsReloadProblem(const std::optional<std::string>& first,
                                  const std::optional<std::string>& second);

// The whole file, or nothing when it is no regular file or cannot be read.
std::optional<std::string> ReadSettingsFileText(const std::string& path);

// Why the data directory of the settings file text is unusable at start, or empty: the
// monitor never writes into the working folder for want of a folder.
std::string DataDirectoryProblem(const std::string& text);
