/*
 * Answers font lookups from a map that is read from a text file on construction. A miss, or a
 * remembered path that is no regular file any more, goes to FontLocator, and the whole map is then
 * written back.
 */
#include "platform/media/RememberedFonts.h"

#include <unistd.h>

#include <fstream>

#include "platform/media/FontLocator.h"

namespace roulette {
namespace {

// The one-letter ending keeps the weights apart: "Sans" gives "Sansb" when bold and "Sansr"
// otherwise.
std::string keyOf(const std::string& family, bool bold) {
    return family + (bold ? 'b' : 'r');
}

}  // namespace

RememberedFonts::RememberedFonts(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

std::string RememberedFonts::find(const std::string& family, bool bold) {
    const std::string key = keyOf(family, bold);
    std::error_code error;
    auto known = known_.find(key);
    if (known != known_.end() && std::filesystem::is_regular_file(known->second, error)) {
        return known->second;
    }
    std::string found = FontLocator::find(family, bold);
    known_[key] = found;
    save();
    return found;
}

// One line per font: the key, a tab, the file.
void RememberedFonts::load() {
    std::ifstream in(file_);
    for (std::string line; std::getline(in, line);) {
        auto tab = line.find('\t');
        // Lines without a tab, key or path are skipped.
        if (tab != std::string::npos && tab > 0 && tab + 1 < line.size()) {
            known_[line.substr(0, tab)] = line.substr(tab + 1);
        }
    }
}

void RememberedFonts::save() const {
    std::filesystem::path aside = file_;
    // The process id keeps two running programs from writing the same temporary file; the rename
    // then replaces the old list in one step.
    aside += ".new-" + std::to_string(::getpid());
    {
        std::ofstream out(aside, std::ios::trunc);
        for (const auto& [key, file] : known_) {
            out << key << '\t' << file << '\n';
        }
        // Flushing reveals write errors before the old list is replaced.
        if (!out.flush()) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(aside, ignored);
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(aside, file_, error);
    if (error) {
        std::filesystem::remove(aside, error);
    }
}

}  // namespace roulette
