/*
 * Checks the token helpers used by the web view's authentication: reading a Bearer header,
 * round-tripping a token through the cookie that TokenCookie writes and CookieToken reads,
 * decoding the login form's token field, and comparing tokens.
 */
#include "WebToken.h"

#include <gtest/gtest.h>

namespace {

TEST(WebToken, BearerHeaderGivesItsTokenAndOtherSchemesNone) {
    EXPECT_EQ(BearerToken("Bearer abc123"), "abc123");
    EXPECT_EQ(BearerToken("  bearer   abc123 "), "abc123");
    EXPECT_EQ(BearerToken("Basic YWJjOmRlZg=="), "");
    EXPECT_EQ(BearerToken("Bearer"), "");
    EXPECT_EQ(BearerToken(""), "");
}

TEST(WebToken, CookieCarriesAnyTokenAndComesBack) {
    const std::string token = "s3cr;et =\"x\"";
    const std::string cookie = TokenCookie(token);
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
    // The name=value pair ends at the first ';', so getting the token back intact shows
    // TokenCookie encodes the token's own ';', '=', space and quotes.
    const std::string pair = cookie.substr(0, cookie.find(';'));
    EXPECT_EQ(CookieToken("a=b; " + pair + "; c=d"), token);
    EXPECT_EQ(CookieToken("ondrix_token=zz"), "");
    EXPECT_EQ(CookieToken("other=abcd"), "");
}

TEST(WebToken, LoginFormIsDecoded) {
    EXPECT_EQ(LoginFormToken("token=a%2Bb+c&x=1"), "a+b c");
    EXPECT_EQ(LoginFormToken("x=1&token=abc"), "abc");
    // A truncated percent escape makes the whole field unusable rather than partly decoded.
    EXPECT_EQ(LoginFormToken("token=%4"), "");
    EXPECT_EQ(LoginFormToken("nothing=here"), "");
}

TEST(WebToken, MatchesOnlyTheSameNonEmptyToken) {
    EXPECT_TRUE(TokenMatches("abcdef", "abcdef"));
    EXPECT_FALSE(TokenMatches("abcdeg", "abcdef"));
    // A prefix or an extension of the expected token must both fail, so the length counts, not
    // just the shared characters.
    EXPECT_FALSE(TokenMatches("abcde", "abcdef"));
    EXPECT_FALSE(TokenMatches("abcdefg", "abcdef"));
    // Empty never matches, not even another empty token.
    EXPECT_FALSE(TokenMatches("", ""));
}

} // namespace
