/*
 * Fuzz target that reads the same bytes as a server reply under four tests and checks that the
 * results fit together. The accessors are called just to show that they survive odd input.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "net/ServerReply.h"

namespace {

using roulette::ReplyTest;
using roulette::ServerReply;

void require(bool holds) {
    if (!holds) {
        __builtin_trap();
    }
}

ServerReply readAndTouch(std::string_view text, ReplyTest test) {
    ServerReply reply = ServerReply::read(text, test);
    (void)reply.msg();
    (void)reply.text("balance");
    (void)reply.number("balance");
    require(reply.unreadable() == reply.json().is_null());
    return reply;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ServerReply statusOk = readAndTouch(text, ReplyTest::StatusOk);
    const ServerReply notFail = readAndTouch(text, ReplyTest::StatusNotFail);
    const ServerReply lowerOk = readAndTouch(text, ReplyTest::LowerStatusOk);
    const ServerReply gameData = readAndTouch(text, ReplyTest::GameData);

    require(statusOk.unreadable() == lowerOk.unreadable());
    require(statusOk.unreadable() == gameData.unreadable());
    // Each implication is written as "not A, or B". Passing GameData implies passing StatusOk,
    // which in turn implies passing StatusNotFail.
    require(!gameData.passed() || statusOk.passed());
    require(!statusOk.passed() || notFail.passed());
    require(statusOk.unreadable() || !notFail.unreadable());
    return 0;
}
