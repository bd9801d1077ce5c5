#pragma once

#include <functional>
#include <string>

#include "net/ReplyOwner.h"
#include "net/RequestSite.h"
#include "platform/display/Connection.h"
#include "platform/display/Event.h"
#include "platform/net/HttpClient.h"

namespace roulette {

class Node;
class LobbyScreen;
class TextField;

inline constexpr int kPanelClosed = 1;
inline constexpr int kReportPage = 2;
inline constexpr int kHowToPlayPage = 3;
inline constexpr int kProfilePage = 4;
inline constexpr int kPackagesPage = 5;
inline constexpr int kOrderHistoryPage = 6;
inline constexpr int kTransferPage = 7;

// The parts a page takes out of use while it waits for the server.
struct PageWaitParts {
    TextField& message;
    Node& indicator;
    Node& close;
};

// The lobby's info panel allwininfo_mc: seven pages, page 1 the closed one. Each page is built
// afresh from its layout when the panel turns to it, so it opens in its drawn state. A page's
// requests belong to that opening of the page: replies that come after it was left are dropped,
// and the panel ends with the visit of the lobby that holds it.
class InfoPanel {
  public:
    static constexpr const char* kBackdrop = "stg_mc";
    static constexpr const char* kWaitText = "Please wait ...";

    explicit InfoPanel(LobbyScreen& lobby) : lobby_(lobby) {}

    // A new visit of the lobby: the panel shows page 1.
    void reset();
    // Builds page n and shows it, and returns the node that holds its parts for the page to
    // bind; page 1 shows nothing of the panel. A page without the backdrop fails here.
    Node& turnTo(int page);
    int page() const { return page_; }

    void onCloseFun(Event& event);
    // The close control and the backdrop get the close action; the control is enabled.
    void attachClose(Node& close);
    void detachClose(Node& close);

    // Message line "Please wait ...", indicator shown, close control and backdrop out of use.
    void holdForReply(const PageWaitParts& parts);
    // Indicator hidden, close control and backdrop in use again.
    void giveBack(const PageWaitParts& parts);

    // Sends a request of the page showing. Exactly one of the two runs, unless the page has been
    // left first.
    void send(RequestSite site, FormFields fields, std::function<void(const std::string&)> onReply,
              std::function<void()> onFailure);

  private:
    static std::string layoutOf(int page);
    Node& panel();

    LobbyScreen& lobby_;
    int page_ = kPanelClosed;
    ReplyOwner pageOwner_;
    // The backdrop of the page showing, bound when the page is built.
    Node* backdropPart_ = nullptr;
    // On the parts of the page showing; a page built afresh has none attached.
    Connection close_;
    Connection backdrop_;
};

}  // namespace roulette
