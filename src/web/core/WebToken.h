#pragma once
// The web view's token: sent as "Authorization: Bearer <token>" by programs, or held by a
// browser in an HttpOnly, SameSite=Strict cookie that the login form sets.
#include <string>
#include <string_view>

inline constexpr const char* TokenCookieName = "ondrix_token";

// The token of an Authorization header's "Bearer" scheme; empty when there is none.
std::string BearerToken(std::string_view authorization);
// The token held in a Cookie header; empty when there is none.
std::string CookieToken(std::string_view cookieHeader);
// The token field of a login form body (application/x-www-form-urlencoded).
std::string LoginFormToken(std::string_view body);
// The Set-Cookie value that keeps the token for this site.
std::string TokenCookie(const std::string& token);
// Equal in time that does not depend on where they differ. An empty expected token never
// matches: a server without a token does not ask.
bool TokenMatches(std::string_view given, std::string_view expected);
