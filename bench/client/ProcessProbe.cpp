/*
 * Reads a process's CPU time and memory from the text files under /proc at the moment of the call,
 * keeping nothing but the pid. CPU time is summed over the threads' schedstat files, with the
 * process's stat file as the fallback.
 */
#include "client/ProcessProbe.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace roulette::bench {

double ProcessProbe::cpuMs() const {
    std::error_code error;
    std::filesystem::directory_iterator tasks("/proc/" + std::to_string(pid_) + "/task", error);
    if (error) {
        return 0;
    }
    double ns = 0;
    // Tells a real sum of 0 from a kernel without readable schedstat files.
    bool found = false;
    for (const auto& task : tasks) {
        std::ifstream stat(task.path() / "schedstat");
        double onCpu = 0;
        if (stat >> onCpu) {
            ns += onCpu;
            found = true;
        }
    }
    return found ? ns / 1e6 : tickCpuMs();
}

double ProcessProbe::tickCpuMs() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(in, line);
    // The fields after the command name, which may hold blanks, start after its ')'.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    double utime = 0;
    double stime = 0;
    // The first field after the name is number 3; 14 and 15 are user and system time in ticks. At
    // 100 ticks a second, 250 ticks make 2500 ms.
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) {
            utime = std::stod(field);
        }
        if (i == 15) {
            stime = std::stod(field);
        }
    }
    return (utime + stime) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double ProcessProbe::statusMb(const char* key) const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(key, 0) == 0) {
            // stod skips the blanks and stops before the unit: 20480 kB gives 20.
            return std::stod(line.substr(std::string(key).size())) / 1024.0;
        }
    }
    return 0;
}

}  // namespace roulette::bench
