#pragma once
// The broker password lives in a file of its own, never in the settings file. The file
// must be private to its owner: one that its group or anyone else may read is refused.
// A name without a '/' is looked up in $CREDENTIALS_DIRECTORY first when that is set, so
// a systemd LoadCredential= entry can be named by its credential name; a full path to
// the credential file works as any other file.
#include <stdexcept>
#include <string>

class EMqttSetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The password: the file's first line without its line end. Throws EMqttSetupError with
// a message naming the file and what to do; section: where "Password File" is set.
std::string ReadMqttPassword(const std::string& fileName, const std::string& section = "MQTT");
