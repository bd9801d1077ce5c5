#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/core/Form.h"
#include "server/core/Reply.h"
#include "server/core/ServerLog.h"
#include "server/data/SessionOwner.h"
#include "server/http/RequestContext.h"
#include "server/service/AccountService.h"
#include "server/service/BankService.h"
#include "server/service/GameService.h"
#include "server/service/StoreService.h"

namespace roulette::server {

// The fourteen endpoint paths (and the sandbox's signing when the store signs), which field names
// the player in each, and the identity check: every request after login must carry a session whose
// player is the one that field names.
class Endpoints {
  public:
    static constexpr const char* kQueryRefusal =
        "Send the form in the request body: fields in the address are refused.";

    Endpoints(AccountService& accounts, GameService& games, BankService& bank, StoreService& store,
              const ServerLog& log);

    // path is relative to the base path; nullopt when no endpoint has it.
    std::optional<Reply> handle(std::string_view path, const Form& form,
                                const RequestContext& context) const;
    // The same for an endpoint that only reads and can answer without waiting for a write, a
    // lock or a settlement; nullopt for any other request, which handle() then takes.
    std::optional<Reply> handleAtOnce(std::string_view path, const Form& form,
                                      const RequestContext& context) const;
    bool answersAtOnce(std::string_view path) const;
    bool has(std::string_view path) const { return find(path) != nullptr; }

  private:
    using OpenHandler = std::function<Reply(const Form&, const RequestContext&)>;
    using PlayerHandler = std::function<Reply(const SessionOwner&, const Form&)>;
    // For an endpoint that checks the session itself, inside its own read of the database.
    using CheckingHandler = std::function<Reply(const GameService::OwnerCheck&, const Form&)>;
    // The same, or nullopt when it would have to wait.
    using AtOnceHandler =
        std::function<std::optional<Reply>(const GameService::OwnerCheck&, const Form&)>;

    struct Endpoint {
        std::string path;
        std::string identityField;  // empty: no session needed
        bool lowerCaseStatus = false;
        OpenHandler open;
        PlayerHandler forPlayer;
        CheckingHandler checking = nullptr;
        AtOnceHandler atOnce = nullptr;
    };

    const Endpoint* find(std::string_view path) const;
    Reply dispatch(const Endpoint& endpoint, const Form& form, const RequestContext& context) const;
    // Runs the handler, turning what it refuses or fails at into a refusal.
    template <typename Handler>
    std::optional<Reply> guarded(const Endpoint& endpoint, const Form& form,
                                 const RequestContext& context, Handler&& handler) const;
    SessionOwner requireOwner(const Endpoint& endpoint, const Form& form,
                              const RequestContext& context) const;

    AccountService& accounts_;
    GameService& games_;
    BankService& bank_;
    StoreService& store_;
    const ServerLog& log_;
    std::vector<Endpoint> endpoints_;
};

}  // namespace roulette::server
