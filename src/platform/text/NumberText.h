#pragma once

#include <string>

namespace roulette {

// Shortest decimal text that reads back as the same double, as screens show numbers and forms
// send them. Whole numbers up to 2^53 print without a decimal point or exponent; magnitudes
// from 1e-6 up to 1e21 print in plain decimals and others in exponent form ("1e+21"); NaN and
// the infinities print as "NaN", "Infinity" and "-Infinity"; -0 prints as "0".
std::string formatNumber(double value);

}  // namespace roulette
