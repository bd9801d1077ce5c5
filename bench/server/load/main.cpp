/*
 * Command-line entry of the load benchmark for a single server. It parses the options, raises the
 * limit on open files and checks it against the chosen sizes, makes the run's directory, and then
 * lets LoadBench run and print its report to standard output. The exit status is 2 when the file
 * limit or the directory rules a run out, and 1 when the benchmark throws.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <thread>

#include "LoadBench.h"
#include "support/TempDir.h"

namespace {

// Ten thousand idle connections need more descriptors than the usual soft limit; the server,
// started from here, inherits the raised limit too.
rlim_t raiseOpenFiles() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // A process may raise its soft limit up to the hard one without privileges.
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    // Reads the limit back, so the caller gets the value in force even if setrlimit failed.
    getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

// Resolves the running executable through /proc, so the result depends neither on the working
// directory nor on argv[0].
std::filesystem::path besideThisProgram(const char* name) {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace roulette::server::load;
    bool quick = false;
    bool keep = false;
    int firstPort = 0;
    std::vector<std::string> only;
    std::filesystem::path server = besideThisProgram("roulette-server");
    std::filesystem::path parent = std::filesystem::temp_directory_path();
    int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));

    CLI::App app{
        "server_load_bench: roulette-server under the load of many players, on "
        "loopback, beside nginx"};
    app.add_flag("--quick", quick, "smaller numbers, to check that the benchmark works");
    app.add_option("--server", server, "the roulette-server program")->capture_default_str();
    app.add_option("--dir", parent, "where the throwaway databases are made")
        ->capture_default_str();
    app.add_option("--client-threads", threads, "threads of the load generator")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    // The upper bound of 65533 leaves room for the next two ports, up to 65535.
    app.add_option("--ports", firstPort,
                   "listen on this loopback port and the next two (server, nginx, second "
                   "server); 0: free ones")
        ->capture_default_str()
        ->check(CLI::Range(0, 65533));
    app.add_option("--only", only, "run only these groups of rows")
        ->check(CLI::IsMember({"reads", "bets", "idle", "hostile", "kill", "draw"}))
        ->delimiter(',');
    app.add_flag("--keep", keep, "keep the directory of the run (logs, databases)");
    CLI11_PARSE(app, argc, argv);

    std::signal(SIGPIPE, SIG_IGN);
    LoadSizes sizes = quick ? LoadSizes::quick() : LoadSizes{};
    rlim_t files = raiseOpenFiles();
    // Takes the larger of the two loads and adds 1,000 spare. With 10,000 idle connections, 500
    // pollers and 2,000 bet connections, that is 11,500. The check precedes the making of the
    // directory, so a refusal leaves nothing on disk.
    std::size_t needed = std::max(sizes.idle + sizes.pollers, sizes.betConnections) + 1'000;
    if (files < needed) {
        std::cerr << "server_load_bench: needs " << needed << " open files, the limit is " << files
                  << std::endl;
        return 2;
    }
    std::optional<roulette::TempDir> run;
    try {
        run.emplace(parent, "roulette-load");
    } catch (const std::exception&) {
        std::cerr << "server_load_bench: cannot make a directory under " << parent << std::endl;
        return 2;
    }
    const std::filesystem::path& directory = run->path();
    int status = 0;
    try {
        // The set drops groups that were named twice, and it is empty when --only is not given.
        LoadBench bench(server, directory, sizes, threads, firstPort,
                        std::set<std::string>(only.begin(), only.end()));
        bench.run().print(std::cout);
    } catch (const std::exception& error) {
        std::cerr << "server_load_bench: " << error.what() << std::endl;
        status = 1;
    }
    if (keep || status != 0) {
        run->keep();
        std::cerr << "The run's files are in " << directory << std::endl;
    }
    return status;
}
