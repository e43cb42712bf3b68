#pragma once
// Secrets (broker passwords, web tokens) live in files of their own, never in the settings
// file. Such a file must be private to its owner: one that its group or anyone else may
// read is refused. A name without a '/' is looked up in $CREDENTIALS_DIRECTORY first when
// that is set, so a systemd LoadCredential= entry can be named by its credential name.
#include <stdexcept>
#include <string>

class ESecretFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The secret: the file's first line without its line end. Throws ESecretFileError with a
// message naming the file and what to do. what: how messages name the file ("MQTT password
// file"); keyHint: where its name is set ("\"Password File\" in section [MQTT]").
std::string ReadSecretFile(const std::string& fileName, const std::string& what,
                           const std::string& keyHint);
