/*
 * Opens the app's window and settles which SDL renderer draws in it. The constructor tries an
 * accelerated renderer unless the choice, the environment or a machine without a render node calls
 * for software, drops it again under Auto when OpenGL turns out to run on the CPU, then falls back
 * to the software renderer and last to whatever SDL offers. Failure is not thrown: the pointers
 * stay null, which ok() reports. The helpers in the unnamed namespace hold the tests behind that
 * choice.
 */
#include "platform/sdl/SdlWindow.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

namespace roulette {

namespace {

bool gpuReachable() {
#if defined(__ANDROID__)
    return true;
#else
    // With the error code passed in, a missing or unreadable directory gives an empty range
    // instead of an exception, so the answer is then false.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        if (entry.path().filename().string().starts_with("renderD")) {
            return true;
        }
    }
    return false;
#endif
}

// OpenGL drawn by the CPU (Mesa's llvmpipe, softpipe or swrast) costs more than SDL's own
// software renderer and shows only whole frames.
bool rasterisesOnTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // Six characters are compared, so the names opengles and opengles2 pass as well as opengl.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
        return false;
    }
    using GetString = const unsigned char* (*)(unsigned int);
    // Needs the GL context that creating the renderer has just made current. If the name cannot be
    // read, the renderer counts as a GPU one and is kept.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    if (name == nullptr) {
        return false;
    }
    std::string_view shown(reinterpret_cast<const char*>(name));
    for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (shown.find(soft) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

bool wantsSoftware(RendererChoice choice) {
    // Being set is enough, whatever the value, and it wins even over RendererChoice::Gpu.
    if (std::getenv("ROULETTE_SOFTWARE_RENDERER") != nullptr) {
        return true;
    }
    switch (choice) {
        case RendererChoice::Software:
            return true;
        case RendererChoice::Gpu:
            return false;
        case RendererChoice::Auto:
            break;
    }
    return !gpuReachable();
}

}  // namespace

std::optional<RendererChoice> rendererChoiceNamed(std::string_view name) {
    if (name == "auto") {
        return RendererChoice::Auto;
    }
    if (name == "software") {
        return RendererChoice::Software;
    }
    if (name == "gpu") {
        return RendererChoice::Gpu;
    }
    return std::nullopt;
}

SdlWindow::SdlWindow(const std::string& title, int width, int height, RendererChoice choice) {
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        std::cerr << "roulette: cannot open a window: " << SDL_GetError() << '\n';
        return;
    }
    if (!wantsSoftware(choice)) {
        renderer_ =
            SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        // Only Auto gives up a CPU-drawn OpenGL; an explicit Gpu keeps it.
        if (renderer_ != nullptr && choice == RendererChoice::Auto &&
            rasterisesOnTheCpu(renderer_)) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
    }
    if (renderer_ == nullptr) {
        createSoftwareRenderer();
    }
    // A video driver without a surface of its own (Wayland) has only the accelerated one.
    if (renderer_ == nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    }
    if (renderer_ == nullptr) {
        std::cerr << "roulette: cannot draw in the window: " << SDL_GetError() << '\n';
    }
}

// The window's surface as SDL's video driver gives it (X11: shared memory), not a texture of
// an OpenGL renderer behind it, which would send the whole window each frame.
void SdlWindow::createSoftwareRenderer() {
    // Set before the renderer is created, as SDL reads the hint when it makes the window's
    // surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    SDL_RendererInfo info{};
    // The name is checked because, with index -1, SDL's render driver hint can select a driver
    // other than the one the flags ask for.
    drawsOnSurface_ = renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
                      std::strcmp(info.name, "software") == 0;
}

SdlWindow::~SdlWindow() {
    // The renderer goes first, since it draws into the window.
    if (renderer_ != nullptr) {
        SDL_DestroyRenderer(renderer_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
}

void SdlWindow::size(int& width, int& height) const {
    SDL_GetWindowSize(window_, &width, &height);
}

void SdlWindow::outputSize(int& width, int& height) const {
    // On a high-DPI display this can exceed size(): a window of 800x600 at scale 2 gives
    // 1600x1200.
    SDL_GetRendererOutputSize(renderer_, &width, &height);
}

}  // namespace roulette
