#pragma once

#include <functional>

namespace roulette {

// The page being hidden, shown again and left (JS glue: PageLifecycle.js, one page-wide set of
// listeners). The callbacks run inside the browser's event, on the UI thread: onLeave may be
// the page's last turn, so what it starts must not wait for a later one. Requests a
// FetchHttpClient makes from pagehide on are sent with keepalive.
class PageLifecycle {
  public:
    struct Callbacks {
        std::function<void()> onHidden;
        std::function<void()> onVisible;
        std::function<void()> onLeave;
    };

    explicit PageLifecycle(Callbacks callbacks);
    ~PageLifecycle();

    PageLifecycle(const PageLifecycle&) = delete;
    PageLifecycle& operator=(const PageLifecycle&) = delete;

    void start();
    void stop();

    // Whether the page is hidden now (document.hidden).
    static bool hidden();

    // From the JS glue, with a PageEvent code.
    static void dispatch(int event);

  private:
    void tell(int event) const;

    Callbacks callbacks_;
    bool started_ = false;
};

}  // namespace roulette
