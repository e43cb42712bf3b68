#pragma once
// The hub's command-line actions that only talk to the database. Each prints its result on
// out and a failure as "ondrix-hub: <what failed>" on err, and returns the exit status.
#include <ostream>
#include <string>

// Exit status of an action that could not be carried out (no database, a refused setting,
// an unreadable folder).
inline constexpr int ExitDatabaseError = 2;

// `--init-db`: creates or upgrades the schema; 0 when it is up to date afterwards.
int RunInitDb(const std::string& setting, std::ostream& out, std::ostream& err);

// `--verify PREFIX DAY FOLDER`: 0 when the database equals the files, 1 when they differ.
int RunVerify(const std::string& setting, const std::string& prefix, const std::string& day,
              const std::string& folder, std::ostream& out, std::ostream& err);

// `--status`: the sites' health as a table; 0 when it could be read.
int RunStatus(const std::string& setting, std::ostream& out, std::ostream& err);
