#pragma once
// The folder a replay writes its record files into (--out).
#include <string>
#include <vector>

// Creates outDir when missing and returns it ending in '/' ("" stays ""). Throws EFileError
// when outDir is a source folder, when it cannot be created, and, unless overwrite, when it
// (or a combination's folder "1/", "2/", ... of a sweep of combinations) already holds a
// record file named as the replay names its own: this site's monthly ",trigger.csv" or
// ",volt_change.csv" of any month. Such a folder is most likely a monitor's data folder,
// whose records the replay would start afresh. Symbolic links are followed: to the
// folder, and a link bearing a record file's name counts as that file. The site's names
// come from the settings file in use.
std::string PrepareOutFolder(std::string outDir, const std::vector<std::string>& sources,
                             std::size_t combinations, bool overwrite);
