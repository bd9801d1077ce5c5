#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

#include "InstancesBench.h"
#include "server/balancer/NginxBalancer.h"

int main(int argc, char** argv) {
    using namespace roulette::server::load;
    bool quick = false;
    bool keep = false;
    InstancesBench::Setup setup;
    setup.serverProgram =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "roulette-server";
    setup.clientThreads =
        static_cast<int>(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
    std::filesystem::path parent = std::filesystem::temp_directory_path();

    CLI::App app{
        "server_instances_bench: game reads and bets against one roulette-server, then against "
        "1, 2 and 4 instances on one store behind nginx, on loopback"};
    app.add_flag("--quick", quick, "smaller numbers, to check that the benchmark works");
    app.add_option("--server", setup.serverProgram, "the roulette-server program")
        ->capture_default_str();
    app.add_option("--store", setup.sharedStore,
                   "the --db that the instances share (a PostgreSQL URI of an empty database); "
                   "by default a SQLite file in the run's directory");
    app.add_option("--dir", parent, "where the run's directory is made")->capture_default_str();
    app.add_option("--client-threads", setup.clientThreads, "threads of the load generator")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    app.add_flag("--keep", keep, "keep the directory of the run (logs, databases)");
    CLI11_PARSE(app, argc, argv);

    std::signal(SIGPIPE, SIG_IGN);
    auto nginx = roulette::server::test::NginxBalancer::find();
    if (!nginx) {
        std::cerr << "server_instances_bench: needs nginx (apt-get install nginx-light)"
                  << std::endl;
        return 2;
    }
    setup.nginxProgram = *nginx;
    setup.sizes = quick ? InstancesBench::Sizes::quick() : InstancesBench::Sizes{};
    std::string pattern = (parent / "roulette-instances-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::cerr << "server_instances_bench: cannot make a directory under " << parent
                  << std::endl;
        return 2;
    }
    setup.directory = pattern;
    int status = 0;
    try {
        InstancesBench(setup).run().print(std::cout);
    } catch (const std::exception& error) {
        std::cerr << "server_instances_bench: " << error.what() << std::endl;
        status = 1;
    }
    if (keep || status != 0) {
        std::cerr << "The run's files are in " << setup.directory << std::endl;
    } else {
        std::filesystem::remove_all(setup.directory);
    }
    return status;
}
