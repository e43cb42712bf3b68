/*
 * Runs a throwaway PostgreSQL 15 server for tests in the folder FDir. The constructor sets up a
 * data directory with initdb, appends loopback-only, no-sync settings to its configuration and
 * starts the server on a free port; the destructor stops it. Every server tool goes through
 * RunTool, which runs it as the postgres user when the process is root and waits up to two
 * minutes. A nonzero status becomes an error holding the last lines of the tool's output and of
 * the server log. CreateDatabase and DropDatabase connect to the postgres database on the same
 * port.
 */
#include "PgTestCluster.h"

#include "ChildProcess.h"

#include <pqxx/pqxx>

#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const std::string BinDir = "/usr/lib/postgresql/15/bin/";

// A port nobody listens on right now. Another program may take it before the server
// does; Start() then fails and the constructor tries another one.
int FreeLoopbackPort() {
    // Binding to port 0 lets the kernel pick a free port, and getsockname reads back which one it
    // picked.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        throw std::runtime_error("test cluster: no socket for finding a free port");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    // The socket is closed before the server binds, which is why the port can be taken in between.
    close(fd);
    if (port == 0)
        throw std::runtime_error("test cluster: no free loopback port");
    return port;
}

std::string LastLines(const std::string& path, std::size_t count) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::string text;
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        text += lines[i] + "\n";
    return text;
}

} // namespace

TPgTestCluster::TPgTestCluster() {
    if (!std::filesystem::exists(BinDir + "initdb"))
        throw std::runtime_error("PostgreSQL 15 is not installed (" + BinDir +
                                 "initdb is missing): run scripts/install-deps.sh");
    // initdb refuses to run as root, so as root every tool runs as the postgres user, and the
    // folder is handed to that user first.
    FAsPostgresUser = geteuid() == 0;
    if (FAsPostgresUser) {
        const passwd* pw = getpwnam("postgres");
        if (!pw)
            throw std::runtime_error("running as root, the test cluster needs the `postgres` "
                                     "user, which does not exist: reinstall postgresql");
        if (chown(FDir.Path().c_str(), pw->pw_uid, pw->pw_gid) != 0)
            throw std::runtime_error("test cluster: cannot hand " + FDir.Path().string() +
                                     " to the postgres user");
    }
    FDataDir = FDir.File("data");
    FLogFile = FDir.File("server.log");
    // Trust authentication means no password is needed. postgres is the superuser that
    // ConnectionString always uses.
    RunTool(
        "initdb",
        {"-D", FDataDir, "-U", "postgres", "--auth=trust", "--no-sync", "-E", "UTF8", "--locale=C"},
        "initdb");
    // Nothing outside loopback, no Unix socket in a system folder, and no waiting for the
    // disk: the data is thrown away anyway.
    std::ofstream conf(FDataDir + "/postgresql.conf", std::ios::app);
    conf << "\nlisten_addresses = '127.0.0.1'\n"
         << "unix_socket_directories = ''\n"
         << "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
         << "max_connections = 50\nshared_buffers = 32MB\n";
    conf.close();
    // Up to three ports are tried, each a new free one. The third failure is thrown on.
    for (int attempt = 1;; ++attempt) {
        FPort = FreeLoopbackPort();
        try {
            Start();
            return;
        } catch (const std::runtime_error&) {
            if (attempt == 3)
                throw;
        }
    }
}

TPgTestCluster::~TPgTestCluster() {
    if (FRunning) {
        try {
            // Immediate mode stops the server without a clean shutdown, which is enough for data
            // that is thrown away.
            RunTool("pg_ctl", {"stop", "-D", FDataDir, "-m", "immediate", "-w"}, "pg_ctl stop");
        } catch (const std::exception&) {
            // The folder goes anyway; a server that would not stop has nothing left to serve.
        }
    }
}

std::string TPgTestCluster::ConnectionString(const std::string& database) const {
    return "host=127.0.0.1 port=" + std::to_string(FPort) + " user=postgres dbname=" + database;
}

void TPgTestCluster::Start() {
    RunTool("pg_ctl",
            {"start", "-D", FDataDir, "-l", FLogFile, "-w", "-t", "60", "-o",
             "-p " + std::to_string(FPort)},
            "pg_ctl start on port " + std::to_string(FPort));
    // FRunning is set only after a successful start, because RunTool throws first otherwise.
    FRunning = true;
}

void TPgTestCluster::Stop() {
    // Fast mode shuts down cleanly, unlike the destructor's immediate stop. FRunning is cleared
    // only when the stop succeeds.
    RunTool("pg_ctl", {"stop", "-D", FDataDir, "-m", "fast", "-w", "-t", "60"}, "pg_ctl stop");
    FRunning = false;
}

std::string TPgTestCluster::CreateDatabase() {
    // The counter is per cluster, so each call names a new database.
    const std::string name = "ondrix_test_" + std::to_string(++FDatabaseCount);
    pqxx::connection conn(ConnectionString("postgres"));
    pqxx::nontransaction tx(conn);
    // A file copy of the small template is far quicker than the WAL-logged default.
    tx.exec("CREATE DATABASE " + name + " STRATEGY FILE_COPY");
    return name;
}

void TPgTestCluster::DropDatabase(const std::string& name) {
    pqxx::connection conn(ConnectionString("postgres"));
    pqxx::nontransaction tx(conn);
    // WITH (FORCE) ends the sessions still connected, so they do not make the drop fail.
    tx.exec("DROP DATABASE IF EXISTS " + tx.quote_name(name) + " WITH (FORCE)");
}

void TPgTestCluster::RunTool(const std::string& tool, const std::vector<std::string>& args,
                             const std::string& what) const {
    std::string program = BinDir + tool;
    std::vector<std::string> all = args;
    if (FAsPostgresUser) {
        // As root, the call becomes runuser -u postgres -- followed by the tool and its arguments.
        all.insert(all.begin(), {"-u", "postgres", "--", program});
        program = "/usr/sbin/runuser";
    }
    // stdout and stderr share one file per tool, which each run of that tool overwrites.
    const std::string out = FDir.File(tool + ".out");
    // In its own folder: the postgres user may not enter the test's working directory.
    TChildProcess child(program, all, out, out, FDir.Path().string());
    // The -1 from a timeout or a signal also counts as failure. After a timeout, the child's
    // destructor kills the tool.
    const int status = child.Wait(120000);
    if (status != 0)
        throw std::runtime_error("test cluster: " + what + " failed (status " +
                                 std::to_string(status) + "):\n" + LastLines(out, 20) +
                                 "server log:\n" + LastLines(FLogFile, 20));
}
