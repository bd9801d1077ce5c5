#include "server/core/ServerLog.h"

#include <string>

#include "server/core/LogText.h"

namespace roulette::server {

ServerLog::ServerLog(std::ostream& out, bool priorityPrefixes)
    : out_(out), priorityPrefixes_(priorityPrefixes) {
}

void ServerLog::write(Priority priority, std::string_view text) const {
    std::string line;
    line.reserve(text.size() + 24);
    if (priorityPrefixes_) {
        line += '<';
        line += static_cast<char>('0' + static_cast<int>(priority));
        line += '>';
    }
    line += "roulette-server: ";
    // A line break inside the text would start a line of another priority, and a request's path
    // may carry terminal escapes.
    LogText::appendEscaped(text, line);
    line += '\n';
    std::lock_guard lock(mutex_);
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
    out_.flush();
}

}  // namespace roulette::server
