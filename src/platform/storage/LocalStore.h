#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace roulette {

// A named key-value store kept as DATA_DIR/NAME.json. Changes stay in memory until flush(),
// which replaces the file atomically, so a crash leaves either the old or the new content.
// A file that cannot be read as a JSON object is set aside as NAME.json.corrupt-N and the
// store starts empty.
class LocalStore {
  public:
    LocalStore(std::filesystem::path dataDir, const std::string& name);

    std::optional<nlohmann::json> get(const std::string& key) const;
    bool has(const std::string& key) const;
    void set(const std::string& key, nlohmann::json value);
    void remove(const std::string& key);
    void clear();
    const nlohmann::json& contents() const { return values_; }

    // Writes the store through to the device; false (with a message) if it could not.
    bool flush();

    const std::filesystem::path& path() const { return path_; }

  private:
    void load();
    // Left behind by a run that was killed while writing.
    void removeStaleTempFiles() const;
    void setAside(const std::string& reason);

    std::filesystem::path dataDir_;
    std::filesystem::path path_;
    nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace roulette
