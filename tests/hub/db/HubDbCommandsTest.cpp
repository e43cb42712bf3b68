/*
 * Runs the init-db, status and verify commands against a fresh test database and checks each exit
 * status and what each writes to stdout and stderr. Captured calls a command with two string
 * streams and returns its status and both texts. The steps depend on their order: status fails
 * before the schema exists, and the verify cases need the readings stored in between.
 */
#include "HubDbCommands.h"
#include "DayVerify.h"
#include "PgHubStore.h"
#include "PgTestDatabase.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// TCommand can be any callable that takes the output and error streams and returns the exit
// status.
template <class TCommand> TRun Captured(TCommand&& command) {
    std::ostringstream out, err;
    TRun run;
    run.Status = command(out, err);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

// The three database commands as a user meets them, from an empty database on.
TEST(HubDbCommands, ExitStatusAndTextOfEachOutcome) {
    TPgTestDatabase db;
    const std::string setting = db.ConnectionString();
    TTempDir folder;
    WriteWholeFile(folder.File("261214,0000,0,L,D,C.csv"), "\xEF\xBB\xBF"
                                                           "00:00:00.167,60.010,0.000,0.0000\r\n");

    const auto initDb = [&](std::ostream& o, std::ostream& e) { return RunInitDb(setting, o, e); };
    const auto status = [&](std::ostream& o, std::ostream& e) { return RunStatus(setting, o, e); };
    const auto verify = [&](const std::string& prefix, const std::string& day) {
        // The inner lambda copies prefix and day because it outlives the outer call. The temporary
        // folder is taken by reference.
        return [=, &folder](std::ostream& o, std::ostream& e) {
            return RunVerify(setting, prefix, day, folder.Dir(), o, e);
        };
    };

    // Before the schema exists, status fails with ExitDatabaseError, and its message points the
    // user to --init-db.
    TRun run = Captured(status);
    EXPECT_EQ(run.Status, ExitDatabaseError);
    EXPECT_NE(run.Err.find("ondrix-hub: cannot read the sites' health"), std::string::npos)
        << run.Err;
    EXPECT_NE(run.Err.find("--init-db"), std::string::npos) << run.Err;

    run = Captured(initDb);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "Created the database schema (version 2).\n");
    // A second init changes nothing and reports the same schema version.
    run = Captured(initDb);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "The database schema is up to date (version 2).\n");

    run = Captured(status);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "No sites yet.\n");

    TPgHubStore store(setting);
    store.AddReadings("ondrix/a",
                      {{ParseUtcDay("2026-12-14") + 167, 1, "60.010", "", "0.000", "0.0000"}});
    // A reading of a day whose files are not in the folder.
    store.AddReadings("ondrix/a",
                      {{ParseUtcDay("2026-12-15"), 2, "60.000", "", "0.000", "0.0000"}});
    store.Flush();

    // Exit status 0 means equal and 1 means differences, such as the next day with no files but
    // one stored reading. Status 2 is an error reported on stderr, here for an unknown site and
    // for a text that is no day.
    const struct {
        const char* Name;
        std::string Prefix;
        std::string Day;
        int Status;
        std::string Expected; // the start of stdout, or of stderr when the status is 2
    } verifies[] = {
        {"equal", "ondrix/a", "2026-12-14", 0, "Site ondrix/a, 2026-12-14 (UTC): 1 hourly file"},
        {"differ", "ondrix/a", "2026-12-15", 1, "Site ondrix/a, 2026-12-15 (UTC): 0 hourly files"},
        {"unknown site", "ondrix/b", "2026-12-14", 2, "ondrix-hub: the database knows no site"},
        {"no day", "ondrix/a", "14.12.2026", 2, "ondrix-hub: \"14.12.2026\" is no day"},
    };
    for (const auto& v : verifies) {
        run = Captured(verify(v.Prefix, v.Day));
        EXPECT_EQ(run.Status, v.Status) << v.Name;
        // rfind with position 0 returns 0 only when the text starts with Expected.
        EXPECT_EQ((v.Status == 2 ? run.Err : run.Out).rfind(v.Expected, 0), 0u)
            << v.Name << ": " << run.Out << run.Err;
    }

    run = Captured(status);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out.rfind("Site      Last seen (UTC)  Online", 0), 0u) << run.Out;
    // A site that has readings but has never sent a status is shown as never seen and not online.
    EXPECT_NE(run.Out.find("\nondrix/a  never            no"), std::string::npos) << run.Out;

    // With a password added to the setting, both commands must fail, keep the password out of
    // stderr and point the user to a password file.
    const std::string withPassword = setting + " password=s3cret";
    for (const auto& command : {RunInitDb, RunStatus}) {
        run =
            Captured([&](std::ostream& o, std::ostream& e) { return command(withPassword, o, e); });
        EXPECT_EQ(run.Status, ExitDatabaseError);
        EXPECT_EQ(run.Err.find("s3cret"), std::string::npos) << run.Err;
        EXPECT_NE(run.Err.find("password file"), std::string::npos) << run.Err;
    }
}

} // namespace
