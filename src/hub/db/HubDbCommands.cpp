/*
 * Runs the database-only commands. Each one opens its own connection from the setting, does one
 * thing and prints to out. Reported turns any exception into a message on err with status
 * ExitDatabaseError.
 */
#include "HubDbCommands.h"

#include "DayVerify.h"
#include "HubSchema.h"
#include "PgConnect.h"
#include "SiteHealth.h"

#include <pqxx/pqxx>

namespace {

// Any std::exception from the action becomes one prefixed line and status 2: a refused setting, a
// failed connection or an unreadable folder. Otherwise the action's own return value passes
// through.
template <class TAction> int Reported(std::ostream& err, TAction&& action) {
    try {
        return action();
    } catch (const std::exception& e) {
        err << "ondrix-hub: " << e.what() << "\n";
        return ExitDatabaseError;
    }
}

} // namespace

int RunInitDb(const std::string& setting, std::ostream& out, std::ostream& err) {
    return Reported(err, [&] {
        const auto conn = ConnectHubDatabase(setting);
        out << DescribeUpgrade(InitHubSchema(*conn)) << "\n";
        return 0;
    });
}

int RunVerify(const std::string& setting, const std::string& prefix, const std::string& day,
              const std::string& folder, std::ostream& out, std::ostream& err) {
    return Reported(err, [&] {
        const auto conn = ConnectHubDatabase(setting);
        const TDayVerifyResult result = VerifyDay(*conn, prefix, day, folder);
        out << FormatVerifyReport(result);
        // A difference gives status 1, kept apart from 2, so a caller can tell a mismatch from a
        // failure.
        return result.Equal() ? 0 : 1;
    });
}

int RunStatus(const std::string& setting, std::ostream& out, std::ostream& err) {
    return Reported(err, [&] {
        const auto conn = ConnectHubDatabase(setting);
        out << FormatSiteHealthTable(ReadSiteHealth(*conn));
        return 0;
    });
}
