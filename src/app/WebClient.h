#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/AppSettings.h"
#include "platform/sdl/SdlWindow.h"

namespace roulette {

// The client as a page runs it: the SDL canvas, the browser's fetch, storage, sound and page
// life cycle wired to the app, one loop turn per animation frame, and the automation channel's
// commands taken from the page's script instead of standard input. Made once per page; the page
// going away ends it.
class WebClient {
  public:
    WebClient(AppSettings settings, RendererChoice rendererChoice);
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    bool ok() const;
    // One pass of the loop. Then: 0 to come back at the next display frame, N ms later, -1 when
    // nothing is due; none once the app has ended.
    std::optional<int> turn();
    // Called when work arrives from outside a turn (a reply, a queued task).
    void setWakeHandler(std::function<void()> wake);
    // An automation line from the page; its reply is handed back through the page's queue of
    // waiting commands once the command has taken effect.
    void command(const std::string& line);

  private:
    struct Parts;

    void handReplies();

    std::ostringstream replies_;
    std::unique_ptr<Parts> parts_;
};

}  // namespace roulette
