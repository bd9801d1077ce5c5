#pragma once

#include <mutex>
#include <ostream>
#include <string_view>

namespace roulette::server {

// The operator's lines, one write each so that threads never interleave them, their text escaped
// as LogText does. With priority prefixes on (under journald) each line starts with its syslog
// level as sd-daemon(3) reads it. Callers never hand it passwords, session tokens or cookies.
class ServerLog {
  public:
    enum class Priority { Error = 3, Warning = 4, Notice = 5, Info = 6 };

    explicit ServerLog(std::ostream& out, bool priorityPrefixes = false);

    void write(Priority priority, std::string_view text) const;
    void error(std::string_view text) const { write(Priority::Error, text); }
    void warning(std::string_view text) const { write(Priority::Warning, text); }
    void notice(std::string_view text) const { write(Priority::Notice, text); }
    void info(std::string_view text) const { write(Priority::Info, text); }

  private:
    std::ostream& out_;
    const bool priorityPrefixes_;
    mutable std::mutex mutex_;
};

}  // namespace roulette::server
