#pragma once

#include <string_view>

#include "net/ReplyTest.h"
#include "net/RequestSite.h"

namespace roulette {

// What a site shows when an exchange fails. An empty text shows nothing. Going back to the
// lobby stops the clock, re-arms betting and puts the text on the lobby's message line.
struct FailureWords {
    std::string_view text;
    bool backToLobby = false;
};

struct Endpoint {
    RequestSite site;
    std::string_view name;
    std::string_view path;  // appended unchanged to the server's base address
    ReplyTest test;
    bool sendsRun;  // adds the field `run` = "true"
    FailureWords onTransportOrSecurityFailure;
    FailureWords onUnreadableReply;
};

}  // namespace roulette
