#pragma once

#include "server/core/Clock.h"
#include "server/core/Form.h"
#include "server/core/Reply.h"
#include "server/data/SessionOwner.h"
#include "server/db/Database.h"

namespace roulette::server {

// Chip transfers between players and the daily balance report from the ledger.
class BankService {
  public:
    BankService(Database& database, const Clock& clock);

    Reply transfer(const SessionOwner& owner, const Form& form);
    Reply balanceReport(const SessionOwner& owner, const Form& form);

  private:
    Database& database_;
    const Clock& clock_;
};

}  // namespace roulette::server
