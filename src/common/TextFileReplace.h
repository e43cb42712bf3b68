#pragma once
// Platform (POSIX): a small whole file, such as a settings file, written so that a crash,
// a full disk or a reader at the wrong moment never meets half of it.
#include <string>
#include <string_view>

// Replaces the file's contents with text. The text goes into a temporary file in the
// file's own folder, reaches the disk (fsync) and then takes the file's place in one
// rename: the file holds the old text or the new one, whole, and a failed write leaves
// the old one as it was. A symbolic link is followed and stays a link; the file keeps its
// mode, owner and group. A new file gets the mode that the umask leaves of 0666.
//
// Where a rename cannot keep the file what it was, the text is written into the file
// itself instead (fsync'ed, but no longer all-or-nothing): its folder takes no new files
// (a service's settings under /etc), it has other hard links, which a rename would part
// from it, its owner cannot be given to a new file, or it is a mount point of its own.
//
// A read-only file is refused even where its folder would let it be replaced. Throws
// EFileError naming the file and the system's reason; no temporary file stays behind.
void ReplaceTextFile(const std::string& path, std::string_view text);
