/*
 * Turns the ExecStart line of a systemd unit into the options that a test can pass on. The line is
 * split at white space, its first word, the program, is skipped, and the rest is walked so that an
 * option and its separate value are kept or dropped together. The two path helpers only build
 * names under ROULETTE_DEPLOY_DIR; a unit is first opened when its arguments are asked for.
 */
#include "server/balancer/ShippedUnit.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace roulette::server::test {

namespace {

const std::set<std::string> kSetByTheTest{"--listen", "--db"};

// systemd fills in $NAME from the environment and %i from the instance name, so a word with either
// sign has no final text here.
bool fromOutside(const std::string& word) {
    return word.find('$') != std::string::npos || word.find('%') != std::string::npos;
}

std::vector<std::string> wordsOfExecStart(const std::filesystem::path& unit) {
    std::ifstream in(unit);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("ExecStart=")) {
            std::istringstream words(line.substr(line.find('=') + 1));
            std::vector<std::string> all;
            for (std::string word; words >> word;) {
                all.push_back(word);
            }
            return all;
        }
    }
    throw std::runtime_error(unit.string() + " has no ExecStart line");
}

}  // namespace

std::filesystem::path ShippedUnit::single() {
    return std::filesystem::path(ROULETTE_DEPLOY_DIR) / "roulette-server.service";
}

std::filesystem::path ShippedUnit::templated() {
    return std::filesystem::path(ROULETTE_DEPLOY_DIR) / "roulette-server@.service";
}

std::vector<std::string> ShippedUnit::serverArguments(const std::filesystem::path& unit) {
    std::vector<std::string> words = wordsOfExecStart(unit);
    std::vector<std::string> arguments;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        // "--a 5" is a pair, while "--a=5" and an "--a" followed by another "--" word stand alone.
        // From "--db x --a 5 --b=%i" only "--a" and "5" remain.
        bool hasValue = word.starts_with("--") && word.find('=') == std::string::npos &&
                        i + 1 < words.size() && !words[i + 1].starts_with("--");
        std::string value = hasValue ? words[i + 1] : "";
        if (kSetByTheTest.contains(word) || fromOutside(word) || fromOutside(value)) {
            i += hasValue ? 1 : 0;
            continue;
        }
        arguments.push_back(word);
        if (hasValue) {
            arguments.push_back(value);
            ++i;
        }
    }
    return arguments;
}

}  // namespace roulette::server::test
