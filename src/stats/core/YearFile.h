#pragma once
// The yearly output files (stats rows, histograms): plain text without a byte-order mark,
// CR LF, appended to and never rewritten.
#include <string>
#include <vector>

// Appends rows to dir + baseName in one write, preceded by header when the file does not
// exist yet; missing directories are created first. Throws EFileError naming the file and
// the reason when no directory is set or the file cannot be created or written.
void AppendToYearFile(const std::string& dir, const std::string& baseName,
                      const std::string& header, const std::vector<std::string>& rows);
