/*
 * Carries out the hub's four modes. Each mode runs inside Guarded, which turns a thrown error into
 * one escaped line on stderr and the mode's failure status. Each mode first puts the database
 * password, if a file names one, into the environment, and only then opens the database. RunHub
 * builds the store, the core and the runner in that order, since each later one holds a reference
 * to the one before. It then starts the broker client and loops until a stop is requested.
 */
#include "HubProgram.h"

#include "DayVerify.h"
#include "EscapeForLog.h"
#include "HubCore.h"
#include "HubRunner.h"
#include "HubSchema.h"
#include "HubSubscriptions.h"
#include "MqttPasswordFile.h"
#include "PgConnect.h"
#include "PgHubStore.h"
#include "SecretFile.h"
#include "SiteHealth.h"
#include "StopSignals.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// libpq takes the password from the environment when the connection string has none; only
// the process's own user (and root) can read a Linux process's environment.
void UseDatabasePasswordFile(const THubSettings& settings) {
    // With no file named, PGPASSWORD is left as the process got it, and libpq finds a password its
    // own way.
    if (settings.DatabasePasswordFile.empty())
        return;
    // This must run before any connection is opened; the setenv below overwrites a PGPASSWORD
    // already in the environment.
    const std::string password =
        ReadSecretFile(settings.DatabasePasswordFile, "Database password file",
                       "\"Password File\" in section [Database]");
    ::setenv("PGPASSWORD", password.c_str(), 1);
}

std::string JoinPrefixes(const std::vector<std::string>& prefixes) {
    std::string joined;
    // Joins with ';' and puts no separator before the first: {"ondrix/+", "lab/a"} gives
    // "ondrix/+;lab/a".
    for (const std::string& prefix : prefixes)
        joined += (joined.empty() ? "" : ";") + prefix;
    return joined;
}

// Names this hub's backfill requests: its "Client ID", else host and process, so two hubs
// on one broker never take each other's replies for their own.
std::string InstanceId(const THubSettings& settings) {
    // A configured Client ID is used as it is, so two hubs sharing one Client ID would also share
    // request ids.
    if (!settings.Broker.ClientId.empty())
        return settings.Broker.ClientId;
    // The buffer starts zeroed and one byte is kept back, so the name stays NUL-terminated even
    // when gethostname cuts it short. If the call fails, the name stays empty.
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    // Host "hub1" with pid 4321 gives "hub1-4321".
    return std::string(host) + "-" + std::to_string(::getpid());
}

// Returns work()'s own status when it finishes. The four catch clauses are tried in order, so the
// hub's named errors are logged as they are, and any other std::exception gets the "unexpected
// error: " prefix.
template <class TWork> int Guarded(int failure, TWork&& work) {
    try {
        return work();
    } catch (const ESecretFileError& e) {
        HubLog(e.what());
    } catch (const EMqttSetupError& e) {
        HubLog(e.what());
    } catch (const THubStoreError& e) {
        HubLog(e.what());
    } catch (const std::exception& e) {
        HubLog(std::string("unexpected error: ") + e.what());
    }
    return failure;
}

} // namespace

// Writes the whole line with one fwrite and flushes it, so each line reaches the journal at once
// even when stderr is buffered.
void HubLog(const std::string& text) {
    const std::string line = "ondrix-hub: " + EscapeLogMessage(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

int RunHub(const THubSettings& settings) {
    // A hub that stops on request returns 0; anything thrown during setup or the loop gives
    // ExitFailed.
    return Guarded(ExitFailed, [&] {
        UseDatabasePasswordFile(settings);
        // Destroyed after core and runner, which keep references to it.
        TPgHubStore store(settings.DatabaseConnection);
        THubOptions options;
        options.TopicPrefixes = JoinPrefixes(settings.TopicPrefixes);
        options.InstanceId = InstanceId(settings);
        // With a share group set, the core checks seq spans in the store and ignores backfill
        // replies whose id lacks its InstanceId.
        options.SharedSubscription = !settings.ShareGroup.empty();
        THubCore core(store, options);
        // The filters are the core's own without a share group; with one, they are the group form
        // built from the prefixes.
        THubRunner runner(core, options.FlushIntervalMs, settings.Broker,
                          HubSubscriptionFilters(core.SubscriptionFilters(), settings.TopicPrefixes,
                                                 settings.ShareGroup),
                          HubLog);
        InstallStopSignals();
        runner.Start();
        HubLog("collecting " + options.TopicPrefixes + " from " + settings.Broker.Host + ":" +
               std::to_string(settings.Broker.Port) + " into " +
               DescribeConnection(settings.DatabaseConnection) +
               (settings.ShareGroup.empty() ? "" : " in share group " + settings.ShareGroup));
        // Returns only after the runner's last flush and the retained "offline" goodbye.
        runner.Run([] { return StopRequested(); });
        HubLog("stopped");
        return 0;
    });
}

int InitHubDatabase(const THubSettings& settings) {
    return Guarded(ExitFailed, [&] {
        UseDatabasePasswordFile(settings);
        const auto connection = ConnectHubDatabase(settings.DatabaseConnection);
        // Prints what InitHubSchema reports it did to the schema.
        std::printf("%s\n", DescribeUpgrade(InitHubSchema(*connection)).c_str());
        return 0;
    });
}

int VerifyHubDay(const THubSettings& settings, const THubCommandLine& options) {
    // Query modes fail with ExitQueryError (2), so that 1 stays free to mean "different".
    return Guarded(ExitQueryError, [&] {
        UseDatabasePasswordFile(settings);
        const auto connection = ConnectHubDatabase(settings.DatabaseConnection);
        const TDayVerifyResult result =
            VerifyDay(*connection, options.VerifyPrefix, options.VerifyDay, options.VerifyFolder);
        std::fputs(FormatVerifyReport(result).c_str(), stdout);
        // Returns 0 when the stored day matches the folder and 1 when it differs; a read error was
        // already turned into 2 by Guarded.
        return result.Equal() ? 0 : 1;
    });
}

int PrintHubStatus(const THubSettings& settings) {
    return Guarded(ExitQueryError, [&] {
        UseDatabasePasswordFile(settings);
        const auto connection = ConnectHubDatabase(settings.DatabaseConnection);
        std::fputs(FormatSiteHealthTable(ReadSiteHealth(*connection)).c_str(), stdout);
        return 0;
    });
}
