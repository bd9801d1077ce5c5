#pragma once

#include <string>
#include <string_view>

#include "platform/display/Event.h"

namespace roulette {

class PackagesPage;
struct GameData;

// What a visit of the lobby asks of the rest of the app: values in, values out.
class LobbyHost {
  public:
    virtual ~LobbyHost() = default;

    virtual void playSound(std::string_view sound) = 0;
    virtual bool soundsOn() const = 0;
    virtual void setSoundsOn(bool on) = 0;
    virtual std::string username() const = 0;
    virtual std::string playerid() const = 0;
    virtual double chips() const = 0;
    virtual void setChips(double chips) = 0;
    // The server took the new password: the device remembers it.
    virtual void passwordChanged(const std::string& password) = 0;
    // Ends the visit: the logout button's flow.
    virtual void logOut(Event& event) = 0;
    // Ends the visit: the game screen shows the game data read.
    virtual void enterGame(const GameData& data) = 0;
    // The store purchases, which outlive every visit of the lobby.
    virtual PackagesPage& packages() = 0;
};

}  // namespace roulette
