#include "PgConnect.h"
#include "HubStore.h"
#include "PgHubStore.h"
#include "PgTestDatabase.h"

#include <gtest/gtest.h>

namespace {

TEST(PgConnect, PasswordsInTheSettingAreRefusedWithoutBeingRepeated) {
    for (const std::string setting :
         {"host=db.example.org user=hub password=s3cret dbname=ondrix",
          "host=db.example.org password = 's3cret'",
          "postgresql://hub:s3cret@db.example.org/ondrix",
          "postgres://db.example.org/ondrix?user=hub&password=s3cret"}) {
        try {
            ConnectionInfo(setting);
            ADD_FAILURE() << "taken: " << setting;
        } catch (const THubStoreError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("password file that only its owner may read"), std::string::npos)
                << message;
            EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
        }
        EXPECT_THROW(TPgHubStore store(setting), THubStoreError) << setting;
    }
}

TEST(PgConnect, SettingsAreTakenAsLibpqReadsThem) {
    const struct {
        std::string Setting;
        std::string Info;
    } cases[] = {
        {"", ""},
        {"  ", ""},
        {"ondrix", "service=ondrix"},
        {"host=127.0.0.1 port=5433 dbname=ondrix", "host=127.0.0.1 port=5433 dbname=ondrix"},
        {"postgresql://hub@db.example.org:5433/ondrix",
         "postgresql://hub@db.example.org:5433/ondrix"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnectionInfo(c.Setting), c.Info) << c.Setting;
    EXPECT_EQ(DescribeConnection("host=db.example.org port=5433 dbname=ondrix"),
              "host db.example.org port 5433 database ondrix");
    // Unreadable text is refused without quoting it: it may hold a password.
    try {
        ConnectionInfo("host='s3cret");
        ADD_FAILURE() << "an unreadable setting was taken";
    } catch (const THubStoreError& e) {
        EXPECT_EQ(std::string(e.what()).find("s3cret"), std::string::npos) << e.what();
    }
}

TEST(PgConnect, ConnectionFailureNamesTheServer) {
    TPgTestDatabase db;
    const std::string setting = "host=127.0.0.1 port=1 dbname=nowhere connect_timeout=5";
    try {
        ConnectHubDatabase(setting);
        FAIL() << "connected to port 1";
    } catch (const THubStoreError& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "cannot connect to the database (host 127.0.0.1 port 1 database nowhere): "),
                  std::string::npos)
            << e.what();
    }
    EXPECT_NO_THROW(ConnectHubDatabase(db.ConnectionString()));
}

} // namespace
