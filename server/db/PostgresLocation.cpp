/*
 * Collects the passwords of a PostgreSQL URI once, at construction, to hide them in later texts.
 * writtenPasswords() reads them from the URI, and secretsOf() adds their decoded forms and their
 * pieces. redacted() replaces these literal strings first and then applies two patterns, which can
 * also catch passwords the URI did not hold. description() works the other way round and builds
 * its text only from the parts it picks out.
 */
#include "server/db/PostgresLocation.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <optional>
#include <regex>
#include <string_view>

namespace roulette::server {

namespace {

const std::string kHidden = "***";

// Gives p@ss for p%40ss, and nothing when a % lacks two hex digits after it, as in 50% or a%4.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded += text[i];
            continue;
        }
        if (i + 2 >= text.size() || !std::isxdigit(static_cast<unsigned char>(text[i + 1])) ||
            !std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            return std::nullopt;
        }
        decoded +=
            static_cast<char>(std::strtol(std::string(text.substr(i + 1, 2)).c_str(), nullptr, 16));
        i += 2;
    }
    return decoded;
}

// Read by hand, as libpq may refuse a malformed URI: the user information runs to the last @
// before the query, so that a password holding an @ or a / is still found whole.
std::vector<std::string> writtenPasswords(const std::string& uri) {
    std::vector<std::string> passwords;
    std::size_t scheme = uri.find("://");
    if (scheme == std::string::npos) {
        return passwords;
    }
    std::size_t start = scheme + 3;
    std::size_t query = uri.find('?', start);
    std::string_view beforeQuery = std::string_view(uri).substr(start, query - start);
    std::size_t at = beforeQuery.rfind('@');
    std::size_t colon = beforeQuery.substr(0, at).find(':');
    // In u:p@q/r@db the first colon and the last @ enclose p@q/r. An empty password is left out,
    // and a colon with no @ after it, as before a port, is not taken for one.
    if (at != std::string_view::npos && colon != std::string_view::npos && colon + 1 < at) {
        passwords.emplace_back(beforeQuery.substr(colon + 1, at - colon - 1));
    }
    if (query != std::string::npos) {
        static const std::regex parameter("(?:^|&)password=([^&]*)");
        // Kept in a named string, since the regex iterators point into it.
        const std::string parameters = uri.substr(query + 1);
        for (std::sregex_iterator match(parameters.begin(), parameters.end(), parameter), end;
             match != end; ++match) {
            if ((*match)[1].length() > 0) {
                passwords.push_back((*match)[1].str());
            }
        }
    }
    return passwords;
}

// A password holding an unencoded @, / or : is split by libpq into a host or a port, which its
// messages then name: each piece is hidden too.
void addPieces(const std::string& written, std::vector<std::string>& secrets) {
    std::size_t start = 0;
    for (std::size_t end = written.find_first_of("@/:"); end != std::string::npos;
         start = end + 1, end = written.find_first_of("@/:", start)) {
        if (end > start) {
            secrets.push_back(written.substr(start, end - start));
        }
    }
    // For p@q/r the loop adds p and q, and this adds r. Without a separator start is still 0 and
    // nothing is added, as the caller already holds the password whole.
    if (start > 0 && start < written.size()) {
        secrets.push_back(written.substr(start));
    }
}

std::vector<std::string> secretsOf(const std::string& uri) {
    std::vector<std::string> secrets;
    for (const std::string& written : writtenPasswords(uri)) {
        secrets.push_back(written);
        if (auto decoded = percentDecoded(written); decoded && !decoded->empty()) {
            secrets.push_back(*decoded);
        }
        addPieces(written, secrets);
    }
    // The longest first, so that one holding another is hidden whole.
    std::sort(secrets.begin(), secrets.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    return secrets;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // An empty string is found at every position, so the loop below would never end.
    if (from.empty()) {
        return;
    }
    // The search resumes after the replacement: a password of * turns a*b into a***b and is not
    // matched again inside its own mask.
    for (std::size_t found = text.find(from); found != std::string::npos;
         found = text.find(from, found + to.size())) {
        text.replace(found, from.size(), to);
    }
}

}  // namespace

// uriSecrets_ is read from the member, as the parameter has been moved from by then; this needs
// conninfo_ to be declared before it.
PostgresLocation::PostgresLocation(std::string conninfo, std::string password)
    : conninfo_(std::move(conninfo)),
      password_(std::move(password)),
      uriSecrets_(secretsOf(conninfo_)) {
}

std::string PostgresLocation::description() const {
    std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> options(
        PQconninfoParse(conninfo_.c_str(), nullptr), PQconninfoFree);
    if (options == nullptr) {
        return "postgresql (a connection string libpq cannot read)";
    }
    std::string user;
    std::string host;
    std::string port;
    std::string database;
    // The array ends at a null keyword, and an option that was not given has a null value. With
    // user u, host h, database d and no port, the result ends in u@h/d.
    for (PQconninfoOption* option = options.get(); option->keyword != nullptr; ++option) {
        const std::string_view keyword = option->keyword;
        const std::string value = option->val ? option->val : "";
        if (keyword == "user") {
            user = value;
        } else if (keyword == "host") {
            host = value;
        } else if (keyword == "port") {
            port = value;
        } else if (keyword == "dbname") {
            database = value;
        }
    }
    return "postgresql://" + (user.empty() ? "" : user + "@") + host +
           (port.empty() ? "" : ":" + port) + "/" + database;
}

std::string PostgresLocation::redacted(std::string text) const {
    // A quoted value is taken whole, spaces and escapes included: password = 'a b' becomes
    // password=***.
    static const std::regex keywordPassword(R"(password\s*=\s*('(?:[^'\\]|\\.)*'|[^\s&'"]+))",
                                            std::regex::icase);
    // Runs to the last @ before a space or a double quote and keeps the user: u:p@q@h becomes
    // u:***@h.
    static const std::regex userInformation(R"((postgres(?:ql)?://[^:@/\s"]*):[^\s"]*@)");
    replaceAll(text, password_, kHidden);
    for (const std::string& secret : uriSecrets_) {
        replaceAll(text, secret, kHidden);
    }
    text = std::regex_replace(text, keywordPassword, "password=" + kHidden);
    return std::regex_replace(text, userInformation, "$1:" + kHidden + "@");
}

}  // namespace roulette::server
