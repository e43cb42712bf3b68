/*
 * Covers the rules for opening the web server. Any loopback address may start without a token. Any
 * other address needs a token file that is present, not empty, and that other users cannot read.
 * Problem explains a refusal, and Token holds the file's contents without the line end.
 * OriginMatchesHost accepts an Origin only when it names the request's host, or when it is absent.
 */
#include "WebAccess.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace {

// Returns settings with the server on and listening on address, with an optional token file.
TWebSettings Listening(const std::string& address, const std::string& tokenFile = {}) {
    TWebSettings s;
    s.Enabled = true;
    s.ListenAddress = address;
    s.TokenFile = tokenFile;
    return s;
}

TEST(WebAccess, LoopbackAddressesAreKnown) {
    for (const char* a : {"127.0.0.1", "127.1.2.3", "::1", "localhost"})
        EXPECT_TRUE(IsLoopbackAddress(a)) << a;
    for (const char* a :
         {"0.0.0.0", "::", "192.168.1.5", "127.0.0", "127.0.0.1.5", "1270.0.0.1", "127.0.0.1 ", ""})
        EXPECT_FALSE(IsLoopbackAddress(a)) << a;
}

TEST(WebAccess, LoopbackStartsWithoutAToken) {
    const TWebAccess access = ResolveWebAccess(Listening("127.0.0.1"));
    EXPECT_EQ(access.Problem, "");
    EXPECT_EQ(access.Token, "");
}

TEST(WebAccess, OtherAddressWithoutTokenFileRefusesAndSaysWhatToDo) {
    // The message names both the address and the setting to fill in.
    const TWebAccess access = ResolveWebAccess(Listening("0.0.0.0"));
    EXPECT_NE(access.Problem.find("0.0.0.0"), std::string::npos);
    EXPECT_NE(access.Problem.find("Token File"), std::string::npos);
}

TEST(WebAccess, TokenFileOthersCanReadIsRefused) {
    TTempDir dir;
    const std::string file = dir.File("token");
    std::ofstream(file) << "t0ken\n";
    // When others can read the file it is refused with a chmod 600 hint, and no token is handed
    // out.
    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::others_read);
    TWebAccess access = ResolveWebAccess(Listening("0.0.0.0", file));
    EXPECT_NE(access.Problem.find("chmod 600"), std::string::npos) << access.Problem;
    EXPECT_EQ(access.Token, "");

    std::filesystem::permissions(file, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write);
    access = ResolveWebAccess(Listening("0.0.0.0", file));
    EXPECT_EQ(access.Problem, "");
    // The trailing newline written above is not part of the token.
    EXPECT_EQ(access.Token, "t0ken");
}

TEST(WebAccess, MissingOrEmptyTokenFileIsRefused) {
    TTempDir dir;
    // For a missing file, the problem names its path.
    EXPECT_NE(
        ResolveWebAccess(Listening("0.0.0.0", dir.File("none"))).Problem.find(dir.File("none")),
        std::string::npos);
    const std::string empty = dir.File("empty");
    std::ofstream{empty};
    // The file is empty but readable by its owner, so only its emptiness is the problem.
    std::filesystem::permissions(empty, std::filesystem::perms::owner_read);
    EXPECT_NE(ResolveWebAccess(Listening("0.0.0.0", empty)).Problem.find("empty"),
              std::string::npos);
}

TEST(WebAccess, OriginMustBeThisServer) {
    EXPECT_TRUE(OriginMatchesHost("http://127.0.0.1:8737", "127.0.0.1:8737"));
    // An empty Origin, as sent by a request without one, is accepted.
    EXPECT_TRUE(OriginMatchesHost("", "127.0.0.1:8737"));
    EXPECT_FALSE(OriginMatchesHost("http://evil.example", "127.0.0.1:8737"));
    // Text after the port makes the origin a different host.
    EXPECT_FALSE(OriginMatchesHost("http://127.0.0.1:8737.evil", "127.0.0.1:8737"));
    // The literal Origin "null" is refused, and so is any origin when the host is empty.
    EXPECT_FALSE(OriginMatchesHost("null", "127.0.0.1:8737"));
    EXPECT_FALSE(OriginMatchesHost("http://127.0.0.1:8737", ""));
}

} // namespace
