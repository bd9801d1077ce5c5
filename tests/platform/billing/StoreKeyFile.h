#pragma once

#include <filesystem>
#include <string>

namespace roulette {

// A fresh RSA key pair for the sandbox store, its private key written as a PEM file.
class StoreKeyFile {
  public:
    StoreKeyFile(const std::filesystem::path& file, int bits = 2048);

    const std::filesystem::path& path() const { return path_; }
    const std::string& publicKeyBase64() const { return publicKey_; }

  private:
    std::filesystem::path path_;
    std::string publicKey_;
};

}  // namespace roulette
