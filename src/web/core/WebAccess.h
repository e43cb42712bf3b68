#pragma once
// Whether the web view may start with its settings, and with which token. Loopback needs
// no token; any other address needs a token file only its owner can read, or the server
// does not start.
#include "WebSettings.h"

#include <string>
#include <string_view>

struct TWebAccess {
    std::string Problem; // empty: may start
    std::string Token;   // empty: no token asked for (loopback without a token file)
};

// "127.x.x.x", "::1" and "localhost".
bool IsLoopbackAddress(std::string_view address);

TWebAccess ResolveWebAccess(const TWebSettings& settings);

// A browser's Origin header names the page that opened the WebSocket; it must be this
// server as the browser reached it (its Host header). No Origin: not a browser, allowed.
bool OriginMatchesHost(std::string_view origin, std::string_view host);
