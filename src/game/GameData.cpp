/*
 * Turns a game data reply into a GameData value or, if a needed field is missing or malformed,
 * into nothing. GameData::read collects the fields into a local value through the small readers
 * here and returns it only at the end, so a caller never sees half a reply. The flag, history and
 * number readers keep absent and malformed apart: absence gives a default unless the field is
 * required, while a wrong type fails the whole reply.
 */
#include "game/GameData.h"

#include "net/ReplyTest.h"
#include "net/ServerReply.h"
#include "table/SlotCatalogue.h"

namespace roulette {

std::optional<bool> GameData::readFlag(const nlohmann::json& reply, const char* key) {
    auto found = reply.find(key);
    if (found == reply.end() || found->is_null()) {
        return false;
    }
    if (found->is_boolean()) {
        return found->get<bool>();
    }
    // Any number but 0 is true, while of the texts only the listed ones pass: 2 reads as true, "2"
    // as nullopt.
    if (found->is_number()) {
        return found->get<double>() != 0;
    }
    if (found->is_string()) {
        const auto& text = found->get_ref<const std::string&>();
        if (text == "true" || text == "1") {
            return true;
        }
        if (text == "false" || text == "0" || text.empty()) {
            return false;
        }
    }
    return std::nullopt;
}

namespace {

std::optional<std::vector<std::string>> readHistory(const nlohmann::json& reply) {
    auto found = reply.find("roulette_history");
    if (found == reply.end() || found->is_null()) {
        return std::vector<std::string>{};
    }
    if (!found->is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> keys;
    for (const auto& entry : *found) {
        if (entry.is_string()) {
            keys.push_back(entry.get<std::string>());
        } else if (entry.is_number()) {
            // Numbers become their JSON text, so 17 and "17" both give the key "17".
            keys.push_back(entry.dump());
        } else {
            return std::nullopt;
        }
    }
    return keys;
}

// An absent number reads as fallback; a present one that is not a number fails the reply.
bool readNumber(const ServerReply& reply, const char* key, double& into, bool required) {
    if (auto value = reply.number(key)) {
        into = *value;
        return true;
    }
    const auto& json = reply.json();
    // An optional key that is absent or null leaves into unchanged, so the caller's default of 0
    // stands.
    return !required && (!json.contains(key) || json.at(key).is_null());
}

// An empty text counts as absent, so an undrawn number sent as "" leaves cwinkey without a value.
std::optional<std::string> readKey(const ServerReply& reply, const char* key) {
    auto text = reply.text(key);
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::optional<GameData> GameData::read(const ServerReply& reply) {
    if (!reply.passed()) {
        return std::nullopt;
    }
    GameData data;
    // Any other message of a passed reply counts as a current game.
    data.form = reply.msg() == kPreviousWinNotTakenMsg ? GameDataForm::PreviousWinHeld
                                                       : GameDataForm::CurrentGame;
    auto gameid = reply.text("gameid");
    auto history = readHistory(reply.json());
    auto bidIn = readFlag(reply.json(), "bidin_current");
    if (!gameid || !history || !bidIn) {
        return std::nullopt;
    }
    data.gameid = *gameid;
    data.prevGameid = reply.text("prev_gameid").value_or("");
    data.cwinkey = readKey(reply, "cwinkey");
    data.pwinkey = readKey(reply, "pwinkey").value_or("");
    data.history = std::move(*history);
    data.bidInCurrent = *bidIn;
    bool numbersRead = readNumber(reply, "roulette_timer", data.timer, true) &&
                       readNumber(reply, "balance", data.balance, true) &&
                       readNumber(reply, "wins_amount", data.winsAmount, false) &&
                       readNumber(reply, "total_bet", data.totalBet, false) &&
                       readNumber(reply, "take", data.take, false);
    if (!numbersRead) {
        return std::nullopt;
    }
    for (const BetSlot& slot : SlotCatalogue::wireSlots()) {
        double amount = 0;
        if (!readNumber(reply, slot.key.c_str(), amount, false)) {
            return std::nullopt;
        }
        // One entry per wire slot, 0 included, because displayPrevChipsOnBoard pairs amounts with
        // tiles by position; skipping a missing slot would shift the later ones.
        data.slotAmounts.push_back(amount);
    }
    return data;
}

}  // namespace roulette
