/*
 * Supplies a fixed list of five products, each with an id, a title and a price held as text.
 */
#include "platform/billing/SandboxProduct.h"

namespace roulette {

SandboxProducts chipPackageListing() {
    return {
        {"bronze_pack", "Bronze Pack", "50"},       {"silver_pack", "Silver Pack", "100"},
        {"gold_pack", "Gold Pack", "200"},          {"diamond_pack", "Diamond Pack", "500"},
        {"platinum_pack", "Platinum Pack", "1000"},
    };
}

}  // namespace roulette
