/*
 * Reads a one-line secret from a file once three checks pass: the file can be found, it is a
 * regular file, and neither its group nor others may read it. A bare name is first tried in the
 * credentials directory. Each failed check throws, with a message built from the caller's
 * description and hint.
 */
#include "SecretFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

std::string ResolveFileName(const std::string& fileName) {
    const char* credentials = std::getenv("CREDENTIALS_DIRECTORY");
    // A name containing a '/' is used as given, and so is any name when no credentials directory
    // is set.
    if (fileName.find('/') != std::string::npos || !credentials || !*credentials)
        return fileName;
    const std::string candidate = std::string(credentials) + "/" + fileName;
    struct stat st {};
    // The copy in the credentials directory is used only when it exists; otherwise the name is
    // used as given, relative to the working directory.
    return ::stat(candidate.c_str(), &st) == 0 ? candidate : fileName;
}

std::string OctalMode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

} // namespace

std::string ReadSecretFile(const std::string& fileName, const std::string& what,
                           const std::string& keyHint) {
    const std::string path = ResolveFileName(fileName);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw ESecretFileError(what + " " + path + " cannot be read: " + std::strerror(errno) +
                               ". Check " + keyHint + ".");
    if (!S_ISREG(st.st_mode))
        throw ESecretFileError(what + " " + path + " is not a regular file.");
    // Only the group and other read bits are checked; write or execute bits for them pass.
    if ((st.st_mode & (S_IRGRP | S_IROTH)) != 0)
        throw ESecretFileError(what + " " + path + " is readable by other users (mode " +
                               OctalMode(st.st_mode) +
                               "); refused. Make it private with: chmod 600 " + path);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ESecretFileError(what + " " + path + " cannot be read: " + std::strerror(errno) +
                               ".");
    std::string secret;
    std::getline(in, secret);
    if (!secret.empty() && secret.back() == '\r')
        secret.pop_back();
    return secret;
}
