#pragma once

#include <string>

#include "platform/net/HttpClient.h"

namespace roulette {

// application/x-www-form-urlencoded body of UTF-8 fields, in the order given.
std::string encodeForm(const FormFields& fields);

}  // namespace roulette
