#include "MqttPasswordFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

std::string ResolveFileName(const std::string& fileName) {
    const char* credentials = std::getenv("CREDENTIALS_DIRECTORY");
    if (fileName.find('/') != std::string::npos || !credentials || !*credentials)
        return fileName;
    const std::string candidate = std::string(credentials) + "/" + fileName;
    struct stat st {};
    return ::stat(candidate.c_str(), &st) == 0 ? candidate : fileName;
}

std::string OctalMode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

} // namespace

std::string ReadMqttPassword(const std::string& fileName, const std::string& section) {
    const std::string path = ResolveFileName(fileName);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw EMqttSetupError("MQTT password file " + path +
                              " cannot be read: " + std::strerror(errno) +
                              ". Check \"Password File\" in section [" + section + "].");
    if (!S_ISREG(st.st_mode))
        throw EMqttSetupError("MQTT password file " + path + " is not a regular file.");
    if ((st.st_mode & (S_IRGRP | S_IROTH)) != 0)
        throw EMqttSetupError("MQTT password file " + path + " is readable by other users (mode " +
                              OctalMode(st.st_mode) +
                              "); refused. Make it private with: chmod 600 " + path);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EMqttSetupError("MQTT password file " + path +
                              " cannot be read: " + std::strerror(errno) + ".");
    std::string password;
    std::getline(in, password);
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
    return password;
}
