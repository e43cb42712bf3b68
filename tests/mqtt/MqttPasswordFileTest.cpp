/*
 * Tests ReadMqttPassword, which returns the first line of a password file or throws
 * EMqttSetupError with a message naming the problem. The helpers write a file with a chosen mode
 * and capture the refusal text.
 */
#include "MqttPasswordFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

namespace {

std::string WritePasswordFile(const TTempDir& dir, const std::string& name, mode_t mode,
                              const std::string& bytes = "s3cret\r\nignored\n") {
    const std::string path = dir.File(name);
    WriteWholeFile(path, bytes);
    ::chmod(path.c_str(), mode);
    return path;
}

// An empty result means the read was accepted, so a missing refusal shows up as a failed find.
std::string RefusalOf(const std::string& path) {
    try {
        ReadMqttPassword(path);
    } catch (const EMqttSetupError& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(MqttPasswordFile, APrivateFileGivesItsFirstLine) {
    TTempDir dir;
    EXPECT_EQ(ReadMqttPassword(WritePasswordFile(dir, "pw", 0600)), "s3cret");
    // With no newline at all, the whole content is the password.
    EXPECT_EQ(ReadMqttPassword(WritePasswordFile(dir, "ro", 0400, "only")), "only");
}

TEST(MqttPasswordFile, AFileOthersOrTheGroupMayReadIsRefusedWithoutShowingThePassword) {
    TTempDir dir;
    // Read access for the group, for others or for both is refused; the message names the path and
    // chmod 600 and never includes the file's content.
    for (const mode_t mode : {0644, 0640, 0604}) {
        const std::string path = WritePasswordFile(dir, "pw", mode);
        const std::string message = RefusalOf(path);
        EXPECT_NE(message.find("readable by other users"), std::string::npos) << message;
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find("chmod 600"), std::string::npos) << message;
        EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
    }
}

TEST(MqttPasswordFile, AMissingFileOrAFolderIsRefused) {
    TTempDir dir;
    EXPECT_NE(RefusalOf(dir.File("none")).find("cannot be read"), std::string::npos);
    EXPECT_NE(RefusalOf(dir.Dir()).find("not a regular file"), std::string::npos);
}

// A bare name is looked up in the folder that CREDENTIALS_DIRECTORY names.
TEST(MqttPasswordFile, ACredentialNameIsFoundInTheSystemdCredentialsFolder) {
    TTempDir dir;
    WritePasswordFile(dir, "mqtt-password", 0400, "from-systemd\n");
    ::setenv("CREDENTIALS_DIRECTORY", dir.Path().c_str(), 1);
    EXPECT_EQ(ReadMqttPassword("mqtt-password"), "from-systemd");
    // A full path is taken as it stands.
    EXPECT_EQ(ReadMqttPassword(dir.File("mqtt-password")), "from-systemd");
    ::unsetenv("CREDENTIALS_DIRECTORY");
}
