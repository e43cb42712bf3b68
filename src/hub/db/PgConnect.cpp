/*
 * Turns the hub's Connection setting into a libpq connection string, refusing one that carries a
 * password. It then opens the connection, with libpq's environment filling in what the setting
 * leaves out. Failures become THubStoreError messages that name the target, built by
 * DescribeConnection, and never quote the setting.
 */
#include "PgConnect.h"

#include "HubStore.h"

#include <libpq-fe.h>
#include <pqxx/pqxx>

#include <cstdlib>
#include <memory>

namespace {

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    // Example: "  mydb \n" becomes "mydb"; only spaces, tabs, CR and LF count as blanks.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool IsUri(const std::string& text) {
    return text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
}

struct TOptionsDeleter {
    void operator()(PQconninfoOption* options) const { PQconninfoFree(options); }
};
using TOptions = std::unique_ptr<PQconninfoOption, TOptionsDeleter>;

TOptions ParseOptions(const std::string& info) {
    char* error = nullptr;
    // The unique_ptr frees the parsed options with PQconninfoFree on every path out.
    TOptions options(PQconninfoParse(info.c_str(), &error));
    if (!options) {
        // libpq quotes parts of the text in its reason, which may hold a password.
        PQfreemem(error);
        throw THubStoreError("the database connection setting is not a libpq connection "
                             "string (key=value pairs or a postgresql:// URI) nor a service "
                             "name: correct \"Connection\" in section \"Database\"");
    }
    return options;
}

std::string OptionOrEnvironment(const PQconninfoOption* options, const std::string& keyword,
                                const char* environmentName, const std::string& fallback) {
    // The option list ends at a null keyword. A value that is set but empty counts as not set, and
    // so does an empty environment variable.
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (keyword == o->keyword && o->val && *o->val)
            return o->val;
    if (const char* value = std::getenv(environmentName); value && *value)
        return value;
    return fallback;
}

} // namespace

std::string ConnectionInfo(const std::string& setting) {
    std::string info = Trimmed(setting);
    if (info.empty())
        return info;
    // Text that is neither a URI nor contains '=' is a bare word, and is taken as a service name.
    if (!IsUri(info) && info.find('=') == std::string::npos)
        info = "service=" + info;
    const TOptions options = ParseOptions(info);
    // Parsing before the password check lets a password be found the same way in both forms,
    // key=value pairs and URI.
    for (const PQconninfoOption* o = options.get(); o->keyword; ++o)
        if (std::string(o->keyword) == "password" && o->val)
            throw THubStoreError(
                "the database connection setting holds a password: remove it from "
                "\"Connection\" in section \"Database\" and put it in a password file that "
                "only its owner may read (~/.pgpass, or the file PGPASSFILE names, mode 0600)");
    return info;
}

std::string DescribeConnection(const std::string& setting) {
    const TOptions options = ParseOptions(ConnectionInfo(setting));
    const std::string service = OptionOrEnvironment(options.get(), "service", "PGSERVICE", "");
    if (!service.empty())
        return "service " + service;
    // The database name falls back to the user name, as libpq does, and that falls back to
    // "(user)" when neither is set.
    return "host " + OptionOrEnvironment(options.get(), "host", "PGHOST", "(local socket)") +
           " port " + OptionOrEnvironment(options.get(), "port", "PGPORT", "5432") + " database " +
           OptionOrEnvironment(options.get(), "dbname", "PGDATABASE",
                               OptionOrEnvironment(options.get(), "user", "PGUSER", "(user)"));
}

std::unique_ptr<pqxx::connection> ConnectHubDatabase(const std::string& setting) {
    const std::string info = ConnectionInfo(setting);
    try {
        return std::make_unique<pqxx::connection>(info);
    } catch (const std::exception& e) {
        // DescribeConnection parses the setting again; ConnectionInfo has already accepted it
        // above.
        throw THubStoreError("cannot connect to the database (" + DescribeConnection(setting) +
                             "): " + Trimmed(e.what()));
    }
}
