/*
 * Decides whether the web view may start and with which token, and checks WebSocket origins.
 * ResolveWebAccess checks the listen address only when no token file is set. Once a token file is
 * named, any problem reading it or an empty token stops the start, whatever the address.
 */
#include "WebAccess.h"

#include "SecretFile.h"

bool IsLoopbackAddress(std::string_view address) {
    if (address == "::1" || address == "localhost" || address == "[::1]")
        return true;
    // 127.0.0.0/8, written as four decimal parts.
    if (address.substr(0, 4) != "127.")
        return false;
    int parts = 1, digits = 0; // parts after "127."
    for (char c : address.substr(4)) {
        if (c == '.') {
            if (digits == 0)
                return false;
            ++parts;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 3) {
            ++digits;
        } else {
            return false;
        }
    }
    return parts == 3 && digits > 0;
}

TWebAccess ResolveWebAccess(const TWebSettings& settings) {
    TWebAccess access;
    const bool loopback = IsLoopbackAddress(settings.ListenAddress);
    // Without a token file, a loopback address starts with an empty Problem and an empty Token.
    if (settings.TokenFile.empty()) {
        if (!loopback)
            access.Problem = "Web view not started: listen address " + settings.ListenAddress +
                             " is not loopback and no token file is set. Set \"Token File\" in "
                             "section [Web] to a file only its owner can read, or listen on "
                             "127.0.0.1.";
        return access;
    }
    try {
        access.Token =
            ReadSecretFile(settings.TokenFile, "Web token file", "\"Token File\" in section [Web]");
        if (access.Token.empty())
            access.Problem = "Web view not started: web token file " + settings.TokenFile +
                             " is empty; write a long random token on its first line.";
    } catch (const ESecretFileError& e) {
        access.Problem = std::string("Web view not started: ") + e.what();
    }
    // Clearing the token means a result with a Problem never also carries a token.
    if (!access.Problem.empty())
        access.Token.clear();
    return access;
}

bool OriginMatchesHost(std::string_view origin, std::string_view host) {
    // An empty Origin passes, but an Origin with no Host to compare against is refused.
    if (origin.empty())
        return true;
    if (host.empty())
        return false;
    const std::size_t scheme = origin.find("://");
    if (scheme == std::string_view::npos)
        return false;
    const std::string_view s = origin.substr(0, scheme);
    if (s != "http" && s != "https")
        return false;
    return origin.substr(scheme + 3) == host;
}
