#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace roulette {

// Font files found through FontLocator, remembered in a small file so that a later start
// skips fontconfig's set-up. A remembered file that is no longer there is looked up again.
class RememberedFonts {
  public:
    explicit RememberedFonts(std::filesystem::path file);

    std::string find(const std::string& family, bool bold);

  private:
    void load();
    void save() const;

    std::filesystem::path file_;
    // "family" + ('b' or 'r') → font file.
    std::map<std::string, std::string> known_;
};

}  // namespace roulette
