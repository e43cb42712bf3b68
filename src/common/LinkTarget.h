#pragma once
// Platform (POSIX): the file a path really names once symbolic links are followed, so a
// file reached through a link is written, and locked, where it lives.
#include <string>

// The path with every symbolic link in its last part followed; a relative link target
// counts from the link's folder. A path that is no link comes back as it is; a link
// whose target does not exist yet gives that target. Throws EFileError, naming the path,
// when the links form a loop or cannot be read.
std::string LinkTarget(const std::string& path);
