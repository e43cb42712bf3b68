/*
 * Turns a raw request into a checked route with its parameters, or into a status code and a
 * message. CheckWebRequest first checks sizes (414, 431, 413), then the method, then parses the
 * query once into a map. The path then picks a route that takes no query, or one of the checkers
 * for /api/day, /api/events, /files/ and /assets/; any other path gets 404. Each checker returns
 * early through Refuse at the first problem.
 */
#include "WebRequest.h"

#include "DateTime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

namespace {

// Builds a fresh check, so a refused answer carries a default Request whatever a checker had
// filled in before the problem.
TWebRequestCheck Refuse(int status, std::string problem) {
    TWebRequestCheck check;
    check.Status = status;
    check.Problem = std::move(problem);
    return check;
}

// Empty text counts as not digits, so an empty value fails wherever this is used.
bool Digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Callers check Digits and length first. If from_chars fails, value stays 0.
int Number(std::string_view digits) {
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

// Query pairs, or false when a name repeats, or a pair or value is malformed.
bool ParseQuery(std::string_view query, std::map<std::string, std::string, std::less<>>& pairs,
                std::string& problem) {
    // Splits on '&' and skips empty pairs, as in "a=1&&b=2" or a trailing '&'. A pair without '='
    // gets an empty value, which passes the character check. Names are not checked here; Known
    // refuses unknown ones later.
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty())
            continue;
        const std::size_t eq = pair.find('=');
        const std::string_view name = pair.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? "" : pair.substr(eq + 1);
        // Only digits, '-', '.' and ':' are allowed, so a percent-escape, '+' or any letter
        // refuses the whole request with 400.
        const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
        });
        if (!plain) {
            problem = "query value of \"" + std::string(name) + "\" is not a number or a date";
            return false;
        }
        // emplace fails on a repeated name, so "date=2024-01-01&date=2024-01-02" is refused
        // instead of one value silently winning.
        if (!pairs.emplace(std::string(name), std::string(value)).second) {
            problem = "query parameter \"" + std::string(name) + "\" given twice";
            return false;
        }
    }
    return true;
}

// The whole text must parse to a finite value. "-5" parses here and is clamped to 0 later, while
// "1e5" never gets here because ParseQuery refuses the 'e'.
bool ParseSeconds(const std::string& text, double& seconds) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, seconds);
    return result.ec == std::errc{} && result.ptr == end && std::isfinite(seconds);
}

// The map is sorted, so the reported name is the alphabetically first unknown one. An empty result
// means every name is known.
std::string Known(const std::map<std::string, std::string, std::less<>>& pairs,
                  std::initializer_list<const char*> names) {
    for (const auto& [name, value] : pairs)
        if (std::none_of(names.begin(), names.end(), [&](const char* n) { return name == n; }))
            return "unknown query parameter \"" + name + "\"";
    return {};
}

TWebRequestCheck CheckDay(const std::map<std::string, std::string, std::less<>>& q) {
    if (std::string unknown = Known(q, {"date", "from", "to", "columns"}); !unknown.empty())
        return Refuse(400, unknown);
    TWebRequestCheck check;
    check.Request.Route = TWebRoute::Day;
    const auto date = q.find("date");
    if (date == q.end() || !ParseWebDate(date->second, check.Request.Date))
        return Refuse(400, "\"date\" must be an existing day as YYYY-MM-DD");
    // Missing bounds default to the whole day, 0 to 86400 seconds.
    double from = 0, to = 86400;
    if (const auto f = q.find("from"); f != q.end() && !ParseSeconds(f->second, from))
        return Refuse(400, "\"from\" must be seconds after midnight");
    if (const auto t = q.find("to"); t != q.end() && !ParseSeconds(t->second, to))
        return Refuse(400, "\"to\" must be seconds after midnight");
    // Clamping comes after parsing. For example, from=-10&to=90000 becomes 0 to 86400, while
    // from=90000&to=100000 clamps both to 86400 and is then refused because from >= to.
    from = std::clamp(from, 0.0, 86400.0);
    to = std::clamp(to, 0.0, 86400.0);
    if (from >= to)
        return Refuse(400, "\"from\" must come before \"to\"");
    check.Request.FromSeconds = from;
    check.Request.ToSeconds = to;
    check.Request.Columns = TWebLimits::DefaultColumns;
    if (const auto c = q.find("columns"); c != q.end()) {
        // The 9-digit cap keeps Number within int. "0" passes Digits but then fails the range
        // check.
        if (!Digits(c->second) || c->second.size() > 9)
            return Refuse(400, "\"columns\" must be a whole number from 1 to 2000");
        check.Request.Columns = Number(c->second);
        if (check.Request.Columns < 1 || check.Request.Columns > TWebLimits::MaxColumns)
            return Refuse(400, "\"columns\" must be a whole number from 1 to 2000");
    }
    return check;
}

TWebRequestCheck CheckEvents(const std::map<std::string, std::string, std::less<>>& q,
                             const TWebDate& today) {
    if (std::string unknown = Known(q, {"from", "to"}); !unknown.empty())
        return Refuse(400, unknown);
    TWebRequestCheck check;
    check.Request.Route = TWebRoute::Events;
    // Both dates start as today. A given "from" replaces Date and is then copied to ToDate, so
    // from alone asks for a single day. "to" alone keeps today as the first day, so an earlier
    // "to" is refused.
    check.Request.Date = check.Request.ToDate = today;
    if (const auto f = q.find("from"); f != q.end() && !ParseWebDate(f->second, check.Request.Date))
        return Refuse(400, "\"from\" must be an existing day as YYYY-MM-DD");
    check.Request.ToDate = check.Request.Date;
    if (const auto t = q.find("to"); t != q.end() && !ParseWebDate(t->second, check.Request.ToDate))
        return Refuse(400, "\"to\" must be an existing day as YYYY-MM-DD");
    const TWebDate& a = check.Request.Date;
    const TWebDate& b = check.Request.ToDate;
    // The difference counts whole days, so 2024-01-01 to 2024-12-31 gives 365 and passes, while
    // 2024-01-01 to 2025-01-01 gives 366 and is refused.
    const double days = EncodeDate(b.Year, b.Month, b.Day) - EncodeDate(a.Year, a.Month, a.Day);
    if (days < 0)
        return Refuse(400, "\"from\" must not come after \"to\"");
    if (days >= TWebLimits::MaxEventDays)
        return Refuse(400, "at most 366 days of events at once");
    return check;
}

// "/files/YYYY-MM-DD/HH": the parts are checked one by one, so the file's name is built
// from numbers alone and nothing the client sends reaches a path.
TWebRequestCheck CheckHourlyFile(std::string_view rest) {
    TWebRequestCheck check;
    check.Request.Route = TWebRoute::HourlyFile;
    // rest must be exactly "YYYY-MM-DD/HH": ten date characters, a slash and two digits.
    // "2024-03-07/05" gives hour 5, while "2024-03-07/5" gets 404.
    if (rest.size() != 13 || rest[10] != '/' ||
        !ParseWebDate(rest.substr(0, 10), check.Request.Date) || !Digits(rest.substr(11)))
        return Refuse(404, "no such file");
    check.Request.Hour = Number(rest.substr(11));
    if (check.Request.Hour > 23)
        return Refuse(404, "no such file");
    return check;
}

bool AssetName(std::string_view name) {
    // Allows 1 to 64 characters from letters, digits, '.', '-' and '_', with no leading dot and no
    // "..", so a name holds no '/'.
    return !name.empty() && name.size() <= 64 && name.front() != '.' &&
           std::all_of(name.begin(), name.end(),
                       [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
                       }) &&
           name.find("..") == std::string_view::npos;
}

} // namespace

bool ParseWebDate(std::string_view text, TWebDate& date) {
    // Fixed layout: four, two and two digits with '-' at positions 4 and 7. "2024-3-07" fails on
    // length alone.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !Digits(text.substr(0, 4)) ||
        !Digits(text.substr(5, 2)) || !Digits(text.substr(8, 2)))
        return false;
    const TWebDate d{Number(text.substr(0, 4)), Number(text.substr(5, 2)),
                     Number(text.substr(8, 2))};
    // DaysInMonth refuses days such as 2023-02-29. The four-digit layout caps the year at 9999.
    if (d.Year < 1900 || d.Month < 1 || d.Month > 12 || d.Day < 1 ||
        d.Day > DaysInMonth(d.Year, d.Month))
        return false;
    // date is written only on success and is left as it was on failure.
    date = d;
    return true;
}

TWebRequestCheck CheckWebRequest(std::string_view method, std::string_view path,
                                 std::string_view query, std::size_t headerBytes,
                                 std::size_t bodyBytes, const TWebDate& today) {
    // Sizes are checked before the method and before any query parsing.
    if (path.size() + query.size() > TWebLimits::MaxTargetBytes)
        return Refuse(414, "request target too long");
    if (headerBytes > TWebLimits::MaxHeaderBytes)
        return Refuse(431, "request headers too large");
    if (bodyBytes > TWebLimits::MaxBodyBytes)
        return Refuse(413, "request body too large");
    const bool isPost = method == "POST";
    // Besides GET, only POST to /login passes, so POST /api/status or any HEAD request gets 405.
    if (method != "GET" && !(isPost && path == "/login"))
        return Refuse(405, "method not allowed: the web view is read-only");
    std::map<std::string, std::string, std::less<>> q;
    std::string problem;
    // The query is parsed before the path is matched, so a malformed query gets 400 even on a path
    // that would otherwise be 404.
    if (!ParseQuery(query, q, problem))
        return Refuse(400, problem);

    // Routes without parameters refuse any query with 400, even a well-formed one.
    auto plain = [&](TWebRoute route) -> TWebRequestCheck {
        if (!q.empty())
            return Refuse(400, "this address takes no query");
        TWebRequestCheck check;
        check.Request.Route = route;
        return check;
    };
    if (path == "/")
        return plain(TWebRoute::LivePage);
    if (path == "/day")
        return plain(TWebRoute::DayPage);
    if (path == "/login")
        return plain(TWebRoute::LoginPage);
    if (path == "/api/status")
        return plain(TWebRoute::Status);
    if (path == "/health")
        return plain(TWebRoute::Health);
    if (path == "/metrics")
        return plain(TWebRoute::Metrics);
    if (path == "/ws")
        return plain(TWebRoute::WebSocket);
    if (path == "/api/day")
        return CheckDay(q);
    if (path == "/api/events")
        return CheckEvents(q, today);
    constexpr std::string_view files = "/files/";
    // A /files/ path with a query does not match here and ends as 404, not 400.
    if (path.substr(0, files.size()) == files && q.empty())
        return CheckHourlyFile(path.substr(files.size()));
    constexpr std::string_view assets = "/assets/";
    // An asset name that fails AssetName, or an asset path with a query, also falls through to
    // 404.
    if (path.substr(0, assets.size()) == assets && q.empty() &&
        AssetName(path.substr(assets.size()))) {
        TWebRequestCheck check;
        check.Request.Route = TWebRoute::Asset;
        check.Request.Asset = std::string(path.substr(assets.size()));
        return check;
    }
    return Refuse(404, "not found");
}
