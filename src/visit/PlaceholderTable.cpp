/*
 * Keeps the placeholder rows in one fixed array that the lookups search from the front.
 */
#include "visit/PlaceholderTable.h"

#include <algorithm>
#include <array>

namespace roulette {

namespace {

// Row order is the rank used on focus-out: uname_txt is 0 and pwd_txt is 1, so an empty name is
// filled before an empty password.
constexpr std::array<PlaceholderRow, 8> kRows = {{
    {"uname_txt", "username", false},
    {"pwd_txt", "password", true},
    {"mobile_txt", "mobile", false},
    {"recpient_txt", "player id", false},
    {"chipstrans_txt", "chips", false},
    {"oldpwd_txt", "old password", true},
    {"newpwd_txt", "new password", true},
    {"confirmpwd_txt", "confirm password", true},
}};

}  // namespace

const PlaceholderRow* placeholderFor(std::string_view fieldName) {
    auto it = std::find_if(kRows.begin(), kRows.end(), [fieldName](const PlaceholderRow& row) {
        return row.field == fieldName;
    });
    return it == kRows.end() ? nullptr : &*it;
}

std::size_t placeholderRank(std::string_view fieldName) {
    const PlaceholderRow* row = placeholderFor(fieldName);
    // The row lies inside kRows, so the pointer difference is its index; an unknown name gives 8
    // and sorts last.
    return row == nullptr ? kRows.size() : static_cast<std::size_t>(row - kRows.data());
}

bool isPlaceholderText(std::string_view text) {
    return std::any_of(kRows.begin(), kRows.end(),
                       [text](const PlaceholderRow& row) { return row.placeholder == text; });
}

}  // namespace roulette
