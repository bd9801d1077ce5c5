/*
 * Command-line entry of the benchmark that compares one server with several instances on a shared
 * store. It parses the options into a Setup, checks for nginx, settles which store to use, makes
 * the run's directory and then hands everything to InstancesBench, whose report goes to standard
 * output. Progress and errors go to standard error. The exit status is 2 when nginx, the store
 * option or the directory is unusable, and 1 when PostgreSQL does not start or the benchmark
 * throws.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include "InstancesBench.h"
#include "server/balancer/NginxBalancer.h"
#include "server/db/Store.h"
#include "server/support/ThrowawayPostgres.h"
#include "support/TempDir.h"

namespace {

// The stop command of the throwaway PostgreSQL, ready for the signal handler: an interrupted run
// does not leave it running.
std::vector<std::string> stopCommand;
// Points into the strings of stopCommand, which must therefore stay unchanged once this is filled.
// Both are built ahead of time because a signal handler must not allocate memory.
std::vector<char*> stopArguments;

// Runs the stop command in a child, waits for it, and then lets the signal end this process in the
// usual way.
void stopPostgresAndDie(int signal) {
    pid_t child = ::fork();
    if (child == 0) {
        ::execv(stopArguments[0], stopArguments.data());
        ::_exit(127);
    }
    // Skipped when fork failed and returned -1. Otherwise the wait keeps this process alive until
    // the stop command has ended.
    if (child > 0) {
        ::waitpid(child, nullptr, 0);
    }
    // With the default action restored, the raised signal kills the process, so its parent sees a
    // death by that signal. Destructors do not run on this path.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void stopOnSignals(const roulette::server::test::ThrowawayPostgres& postgres) {
    stopCommand = postgres.stopCommand();
    for (std::string& argument : stopCommand) {
        stopArguments.push_back(argument.data());
    }
    // execv finds the end of the argument list by this null pointer.
    stopArguments.push_back(nullptr);
    std::signal(SIGINT, stopPostgresAndDie);
    std::signal(SIGTERM, stopPostgresAndDie);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace roulette::server::load;
    bool quick = false;
    bool keep = false;
    std::string store = "postgres";
    InstancesBench::Setup setup;
    setup.serverProgram =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "roulette-server";
    // hardware_concurrency may return 0 when the count is unknown, and the clamp turns that into 1
    // thread. 4 cores give 2 threads, and 16 give 4 rather than 8.
    setup.clientThreads =
        static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
    std::filesystem::path parent = std::filesystem::temp_directory_path();

    CLI::App app{
        "server_instances_bench: game reads and bets against one roulette-server, then against "
        "1, 2 and 4 instances on one shared store behind nginx, on loopback"};
    app.add_flag("--quick", quick, "smaller numbers, to check that the benchmark works");
    app.add_option("--server", setup.serverProgram, "the roulette-server program")
        ->capture_default_str();
    app.add_option("--store", store,
                   "what the instances share, a fresh database for each count: postgres (a "
                   "throwaway PostgreSQL 15 with fsync on, started for the run), sqlite (a SQLite "
                   "file in the run's directory), or the URI of a PostgreSQL server on which to "
                   "make the databases")
        ->capture_default_str();
    app.add_option("--dir", parent, "where the run's directory is made")->capture_default_str();
    app.add_option("--client-threads", setup.clientThreads, "threads of the load generator")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    app.add_flag("--keep", keep,
                 "keep the directory of the run (logs, SQLite files) and the databases on a "
                 "--store server; a throwaway PostgreSQL goes regardless");
    // Kept apart from setup.sizes, which is replaced as a whole after parsing, depending on
    // --quick.
    std::vector<int> counts;
    app.add_option("--instances", counts, "the instance counts measured, in order (default 1,2,4)")
        ->delimiter(',')
        ->check(CLI::Range(1, 16));
    CLI11_PARSE(app, argc, argv);

    // A write to a connection that the peer has closed then fails with EPIPE instead of killing
    // the benchmark.
    std::signal(SIGPIPE, SIG_IGN);
    auto nginx = roulette::server::test::NginxBalancer::find();
    if (!nginx) {
        std::cerr << "server_instances_bench: needs nginx (apt-get install nginx-light)"
                  << std::endl;
        return 2;
    }
    setup.nginxProgram = *nginx;
    setup.keepDatabases = keep;
    using roulette::server::Store;
    using roulette::server::test::ThrowawayPostgres;
    // Declared at the level of main so that the server outlives the benchmark run below.
    std::optional<ThrowawayPostgres> postgres;
    if (store == "sqlite") {
        setup.storeName = "one SQLite file";
    } else if (store == "postgres" || store == "postgresql") {
        setup.storeName = "one throwaway PostgreSQL 15 started for the run";
        // An empty text means that PostgreSQL can be started. Any other text is passed on in the
        // setup, and the run continues without a server URI.
        setup.skipInstances = ThrowawayPostgres::unavailable();
        if (setup.skipInstances.empty()) {
            std::cerr << "Starting a throwaway PostgreSQL 15, fsync on..." << std::endl;
            try {
                postgres.emplace(ThrowawayPostgres::Syncs::On);
            } catch (const std::exception& error) {
                std::cerr << "server_instances_bench: " << error.what() << std::endl;
                return 1;
            }
            // Comes after the start, since the stop command is taken from the running instance.
            stopOnSignals(*postgres);
            setup.postgresServer = postgres->uri();
        }
    } else if (Store::isPostgres(store)) {
        setup.postgresServer = store;
        setup.storeName = "the PostgreSQL server " + Store::at(store)->description();
    } else {
        std::cerr << "server_instances_bench: --store takes postgres, sqlite or a PostgreSQL URI"
                  << std::endl;
        return 2;
    }
    setup.sizes = quick ? InstancesBench::Sizes::quick() : InstancesBench::Sizes{};
    if (!counts.empty()) {
        setup.sizes.instanceCounts = counts;
    }
    std::optional<roulette::TempDir> run;
    try {
        run.emplace(parent, "roulette-instances");
    } catch (const std::exception&) {
        std::cerr << "server_instances_bench: cannot make a directory under " << parent
                  << std::endl;
        return 2;
    }
    setup.directory = run->path();
    int status = 0;
    try {
        InstancesBench(setup).run().print(std::cout);
    } catch (const std::exception& error) {
        std::cerr << "server_instances_bench: " << error.what() << std::endl;
        status = 1;
    }
    // A failed run keeps its files even without --keep, so that the logs can be read.
    if (keep || status != 0) {
        run->keep();
        std::cerr << "The run's files are in " << setup.directory << std::endl;
    }
    return status;
}
