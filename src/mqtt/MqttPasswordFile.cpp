/*
 * Reads the broker password through the shared secret-file reader and rethrows its errors as
 * EMqttSetupError, keeping their message.
 */
#include "MqttPasswordFile.h"

#include "SecretFile.h"

std::string ReadMqttPassword(const std::string& fileName, const std::string& section) {
    try {
        return ReadSecretFile(fileName, "MQTT password file",
                              "\"Password File\" in section [" + section + "]");
    } catch (const ESecretFileError& e) {
        throw EMqttSetupError(e.what());
    }
}
