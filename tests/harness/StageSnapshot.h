#pragma once

#include <memory>
#include <string>

namespace roulette {

class SdlRenderer;
class SdlWindow;
class Stage;

// Draws a stage headless (offscreen video, software renderer) into PNG files, to look at.
class StageSnapshot {
  public:
    explicit StageSnapshot(const std::string& artDir);
    ~StageSnapshot();

    bool ok() const;
    // Null when the stage cannot be drawn here.
    SdlRenderer* renderer() { return renderer_.get(); }
    // False, with SDL's reason on stderr, when nothing could be written.
    bool save(const Stage& stage, const std::string& pngPath);

  private:
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlRenderer> renderer_;
};

}  // namespace roulette
