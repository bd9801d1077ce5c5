/*
 * Drives a client program over its standard input and output: a command goes out as one line and
 * its reply comes back as one line, so replies are matched to commands by order alone. Taps build
 * on this: the client writes its node tree to a file, the path is looked up in that tree, and the
 * middle of the node found gives the coordinates. A reply that fails or a node that is missing
 * ends in an exception.
 */
#include "client/AutomatedClient.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace roulette::bench {

AutomatedClient::AutomatedClient(const Setup& setup) : setup_(setup) {
    ChildProcess::Options options;
    options.argv = {setup.binary,     "--automation", "--server",
                    setup.serverBase, "--data-dir",   setup.dataDir};
    options.pipeInput = true;
    options.pipeOutput = true;
    options.errorFile = setup.workDir + "/client.log";
    process_ = std::make_unique<ChildProcess>(options);
}

std::string AutomatedClient::run(const std::string& command, int timeoutMs) {
    return runAll({command}, timeoutMs);
}

// Writes all the commands before it reads the first reply, so no round trip falls between two of
// them. Each reply then gets the full timeout for itself. An empty list returns an empty string.
std::string AutomatedClient::runAll(const std::vector<std::string>& commands, int timeoutMs) {
    for (const std::string& command : commands) {
        if (!process_->writeLine(command)) {
            throw std::runtime_error("the client is gone (sending '" + command + "')");
        }
    }
    std::string last;
    for (const std::string& command : commands) {
        std::optional<std::string> reply = process_->readLine(timeoutMs);
        if (!reply) {
            throw std::runtime_error("no reply to '" + command + "'");
        }
        if (reply->rfind("ok", 0) != 0) {
            throw std::runtime_error("'" + command + "' answered " + *reply);
        }
        last = *reply;
    }
    return last;
}

nlohmann::json AutomatedClient::tree() {
    // Two names take turns, tree0.json and tree1.json, so at most two dumps lie in the work
    // folder.
    std::string file = setup_.workDir + "/tree" + std::to_string(trees_++ % 2) + ".json";
    run("tree " + file);
    return nlohmann::json::parse(std::ifstream(file));
}

const nlohmann::json* AutomatedClient::find(const nlohmann::json& tree, const std::string& path) {
    const nlohmann::json* node = &tree;
    std::istringstream names(path);
    for (std::string name; std::getline(names, name, '.');) {
        const nlohmann::json* next = nullptr;
        for (const auto& child : (*node)["children"]) {
            // The first visible child of that name wins; a hidden namesake is passed over.
            if (child["name"] == name && child["visible"] == true) {
                next = &child;
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        node = next;
    }
    return node;
}

AutomatedClient::Point AutomatedClient::centre(const std::string& path) {
    // Must outlive node, which points into it.
    nlohmann::json dump = tree();
    const nlohmann::json* node = find(dump, path);
    if (node == nullptr) {
        throw std::runtime_error("the client does not show " + path);
    }
    return {(*node)["x"].get<double>() + (*node)["w"].get<double>() / 2,
            (*node)["y"].get<double>() + (*node)["h"].get<double>() / 2};
}

void AutomatedClient::tap(const std::string& path) {
    Point at = centre(path);
    run("tap " + std::to_string(at.x) + " " + std::to_string(at.y));
}

AutomatedClient::Record AutomatedClient::parse(const std::string& reply) {
    Record record;
    std::istringstream words(reply);
    for (std::string word; words >> word;) {
        std::size_t equals = word.find('=');
        // Words without '=', such as the leading ok, are passed over; p99=16.7 is stored as 16.7
        // under p99.
        if (equals != std::string::npos) {
            record[word.substr(0, equals)] = std::stod(word.substr(equals + 1));
        }
    }
    return record;
}

AutomatedClient::Record AutomatedClient::frames() {
    return parse(run("frames"));
}

AutomatedClient::Record AutomatedClient::floor(int count) {
    return parse(run("floor " + std::to_string(count)));
}

void AutomatedClient::quit() {
    process_->writeLine("quit");
    process_->closeInput();
    // After 5 seconds the client is killed.
    process_->wait(5000);
}

}  // namespace roulette::bench
