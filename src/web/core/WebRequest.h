#pragma once
// Checks a request to the web view before anything is read or computed: the path must be
// one we serve, the method GET (POST only for the login form), sizes within limits, and
// every query value well-formed. Dates are validated, ranges clamped to the day, and the
// column count kept to what a screen can show.
#include <cstdint>
#include <string>
#include <string_view>

enum class TWebRoute {
    LivePage,   // "/"
    DayPage,    // "/day"
    LoginPage,  // "/login" (GET: the form, POST: the token)
    Asset,      // "/assets/<name>": script, style and chart library, compiled in
    Status,     // "/api/status"
    Events,     // "/api/events?from=YYYY-MM-DD&to=YYYY-MM-DD"
    Day,        // "/api/day?date=YYYY-MM-DD&from=S&to=S&columns=N"
    HourlyFile, // "/files/YYYY-MM-DD/HH": one hourly file of the day
    Health,     // "/health"
    Metrics,    // "/metrics"
    WebSocket,  // "/ws"
};

struct TWebDate {
    int Year = 0, Month = 0, Day = 0;
    bool operator==(const TWebDate&) const = default;
};

struct TWebRequest {
    TWebRoute Route = TWebRoute::LivePage;
    std::string Asset;      // Asset: the name after "/assets/", letters, digits, '.', '-', '_'
    TWebDate Date;          // Day, HourlyFile; Events: the first day
    TWebDate ToDate;        // Events: the last day (inclusive)
    double FromSeconds = 0; // Day: seconds after midnight, clamped to the day
    double ToSeconds = 86400;
    int32_t Columns = 0; // Day
    int32_t Hour = 0;    // HourlyFile
};

struct TWebRequestCheck {
    int Status = 200;    // 200: Request is good; otherwise the status to answer with
    std::string Problem; // what is wrong, for the answer's body
    TWebRequest Request;
};

struct TWebLimits {
    static constexpr std::size_t MaxTargetBytes = 2048; // path and query
    static constexpr std::size_t MaxHeaderBytes = 8192; // all header lines together
    static constexpr std::size_t MaxBodyBytes = 1024;   // the login form
    static constexpr int32_t MaxColumns = 2000;
    static constexpr int32_t DefaultColumns = 2000;
    static constexpr int32_t MaxEventDays = 366;
};

// method: "GET", "POST", ...; path: decoded path without the query; query: the raw query
// text after '?' (percent-escapes are refused: no valid value needs one); headerBytes and
// bodyBytes: the request's sizes. today: the default date of /api/events.
TWebRequestCheck CheckWebRequest(std::string_view method, std::string_view path,
                                 std::string_view query, std::size_t headerBytes,
                                 std::size_t bodyBytes, const TWebDate& today);

// "YYYY-MM-DD" of an existing calendar day from 1900 to 9999, or false.
bool ParseWebDate(std::string_view text, TWebDate& date);
