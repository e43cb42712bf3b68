/*
 * CheckWebRequest takes a method, path, query, header and body sizes, and today's date. It returns
 * an HTTP status, a Problem when refused, and a parsed Request when 200. The table gives refused
 * requests with their status: 400 for bad parameters, 404 for paths outside the routes, 405 for
 * the wrong method, and 413, 414 or 431 for sizes. The other tests check what accepted requests
 * parse to: clamped spans, defaults, dates, hours, assets and fixed routes.
 */
#include "WebRequest.h"

#include <gtest/gtest.h>

namespace {

const TWebDate Today{2025, 3, 9};

// Sends a GET with 200 header bytes, no body, and the fixed Today.
TWebRequestCheck Get(std::string_view path, std::string_view query = {}) {
    return CheckWebRequest("GET", path, query, 200, 0, Today);
}

struct TBadRequest {
    const char* Method;
    const char* Path;
    const char* Query;
    std::size_t HeaderBytes;
    std::size_t BodyBytes;
    int Status;
};

// Each row of the table runs as a test of its own.
class BadRequest : public testing::TestWithParam<TBadRequest> {};

TEST_P(BadRequest, IsRefusedWithItsStatusAndAReason) {
    const TBadRequest& r = GetParam();
    const TWebRequestCheck check =
        CheckWebRequest(r.Method, r.Path, r.Query, r.HeaderBytes, r.BodyBytes, Today);
    // Status must match the row, and a reason must always be given.
    EXPECT_EQ(check.Status, r.Status) << r.Path << "?" << r.Query;
    EXPECT_FALSE(check.Problem.empty());
}

// The query runs to more than 2100 characters, which is past the query limit and gives 414 below.
const std::string LongQuery = "date=2025-03-09&from=" + std::string(2100, '1');

INSTANTIATE_TEST_SUITE_P(
    Table, BadRequest,
    testing::Values(
        // dates
        TBadRequest{"GET", "/api/day", "date=2025-02-29", 100, 0, 400},
        TBadRequest{"GET", "/api/day", "date=2025-13-01", 100, 0, 400},
        TBadRequest{"GET", "/api/day", "date=25-03-09", 100, 0, 400},
        TBadRequest{"GET", "/api/day", "date=2025-3-9", 100, 0, 400},
        TBadRequest{"GET", "/api/day", "", 100, 0, 400},
        TBadRequest{"GET", "/api/day", "date=2025-03-09&date=2025-03-10", 100, 0, 400},
        TBadRequest{"GET", "/api/events", "from=2025-04-31", 100, 0, 400},
        // ranges
        TBadRequest{"GET", "/api/day", "date=2025-03-09&from=500&to=100", 100, 0, 400},
        TBadRequest{"GET", "/api/day", "date=2025-03-09&from=100&to=100", 100, 0, 400},
        TBadRequest{"GET", "/api/day", "date=2025-03-09&from=abc", 100, 0, 400},
        TBadRequest{"GET", "/api/day", "date=2025-03-09&from=90000&to=99999", 100, 0, 400},
        TBadRequest{"GET", "/api/events", "from=2025-03-10&to=2025-03-09", 100, 0, 400},
        TBadRequest{"GET", "/api/events", "from=2020-01-01&to=2025-03-09", 100, 0, 400},
        // column counts
        TBadRequest{"GET", "/api/day", "date=2025-03-09&columns=2001", 100, 0, 400},
        TBadRequest{"GET", "/api/day", "date=2025-03-09&columns=99999999999999", 100, 0, 400},
        TBadRequest{"GET", "/api/day", "date=2025-03-09&columns=0", 100, 0, 400},
        TBadRequest{"GET", "/api/day", "date=2025-03-09&columns=-5", 100, 0, 400},
        TBadRequest{"GET", "/api/day", "date=2025-03-09&bogus=1", 100, 0, 400},
        // paths
        TBadRequest{"GET", "/../etc/passwd", "", 100, 0, 404},
        TBadRequest{"GET", "/assets/../../etc/passwd", "", 100, 0, 404},
        TBadRequest{"GET", "/assets/..", "", 100, 0, 404},
        TBadRequest{"GET", "/files/2025-03-09/../../x", "", 100, 0, 404},
        TBadRequest{"GET", "/files/2025-03-09/24", "", 100, 0, 404},
        TBadRequest{"GET", "/files/2025-02-30/01", "", 100, 0, 404},
        TBadRequest{"GET", "/files/../secret.csv", "", 100, 0, 404},
        TBadRequest{"GET", "/nothing", "", 100, 0, 404},
        TBadRequest{"GET", "/api/status", "x=%2e%2e", 100, 0, 400},
        // sizes and methods
        TBadRequest{"GET", "/api/day", LongQuery.c_str(), 100, 0, 414},
        TBadRequest{"GET", "/", "", 9000, 0, 431},
        TBadRequest{"POST", "/login", "", 100, 5000, 413},
        TBadRequest{"POST", "/api/status", "", 100, 0, 405},
        TBadRequest{"PUT", "/", "", 100, 0, 405},
        TBadRequest{"DELETE", "/files/2025-03-09/01", "", 100, 0, 405}));

TEST(WebRequest, DayRangeIsClampedToTheDayAndColumnsDefaultToTheMost) {
    // 2024 is a leap year, so 29 February is accepted. from -50 is clamped to 0 and to 100000 to
    // 86400, and columns default to 2000.
    const TWebRequestCheck check = Get("/api/day", "date=2024-02-29&from=-50&to=100000");
    ASSERT_EQ(check.Status, 200) << check.Problem;
    EXPECT_EQ(check.Request.Route, TWebRoute::Day);
    EXPECT_EQ(check.Request.Date, (TWebDate{2024, 2, 29}));
    EXPECT_EQ(check.Request.FromSeconds, 0);
    EXPECT_EQ(check.Request.ToSeconds, 86400);
    EXPECT_EQ(check.Request.Columns, 2000);
}

TEST(WebRequest, DayTakesFractionalSecondsAndAColumnCount) {
    const TWebRequestCheck check =
        Get("/api/day", "date=2025-03-09&from=3600.5&to=3700&columns=640");
    ASSERT_EQ(check.Status, 200) << check.Problem;
    EXPECT_DOUBLE_EQ(check.Request.FromSeconds, 3600.5);
    EXPECT_DOUBLE_EQ(check.Request.ToSeconds, 3700);
    EXPECT_EQ(check.Request.Columns, 640);
}

TEST(WebRequest, EventsDefaultToTodayAndTakeARange) {
    // With no parameters, both ends of the range are today.
    TWebRequestCheck check = Get("/api/events");
    ASSERT_EQ(check.Status, 200);
    EXPECT_EQ(check.Request.Date, Today);
    EXPECT_EQ(check.Request.ToDate, Today);
    check = Get("/api/events", "from=2025-02-27&to=2025-03-02");
    ASSERT_EQ(check.Status, 200);
    EXPECT_EQ(check.Request.Date, (TWebDate{2025, 2, 27}));
    EXPECT_EQ(check.Request.ToDate, (TWebDate{2025, 3, 2}));
}

TEST(WebRequest, HourlyFileAndAssetsKeepOnlyCheckedParts) {
    TWebRequestCheck check = Get("/files/2025-03-09/07");
    ASSERT_EQ(check.Status, 200);
    EXPECT_EQ(check.Request.Route, TWebRoute::HourlyFile);
    EXPECT_EQ(check.Request.Hour, 7);
    EXPECT_EQ(check.Request.Date, (TWebDate{2025, 3, 9}));
    // The asset name is kept without its /assets/ prefix.
    check = Get("/assets/uPlot.min.js");
    ASSERT_EQ(check.Status, 200);
    EXPECT_EQ(check.Request.Asset, "uPlot.min.js");
}

TEST(WebRequest, EachFixedPathHasItsRoute) {
    const std::pair<const char*, TWebRoute> routes[] = {
        {"/", TWebRoute::LivePage},       {"/day", TWebRoute::DayPage},
        {"/login", TWebRoute::LoginPage}, {"/api/status", TWebRoute::Status},
        {"/health", TWebRoute::Health},   {"/metrics", TWebRoute::Metrics},
        {"/ws", TWebRoute::WebSocket}};
    for (const auto& [path, route] : routes) {
        const TWebRequestCheck check = Get(path);
        EXPECT_EQ(check.Status, 200) << path;
        EXPECT_EQ(check.Request.Route, route) << path;
    }
    // POST is accepted on /login with a small body.
    EXPECT_EQ(CheckWebRequest("POST", "/login", "", 100, 40, Today).Status, 200);
}

} // namespace
