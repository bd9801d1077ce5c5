/*
 * Collects benchmark rows and notes and prints them as a Markdown table, rows first and notes
 * below. The static helpers turn raw figures into the text that a Row holds, so callers format
 * before they add.
 */
#include "ReportTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace roulette::server::load {

void ReportTable::add(Row row) {
    // Echoed at once to show progress during a long run; this must precede the move, which gives
    // up the row's strings.
    std::cerr << "  " << row.what << ": " << row.figure << " | " << row.baseline << " | "
              << row.ratio << " | " << row.goal << std::endl;
    rows_.push_back(std::move(row));
}

std::string ReportTable::number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, value >= 100 || value == std::floor(value) ? "%.0f" : "%.1f",
                  value);
    std::string digits = text;
    // Without a decimal point find() gives npos, so min() makes the whole text the integer part.
    // For 1234567 commas go in before indexes 1 and 4: 1,234,567.
    std::size_t whole = std::min(digits.find('.'), digits.size());
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && i < whole && (whole - i) % 3 == 0) {
            grouped.push_back(',');
        }
        grouped.push_back(digits[i]);
    }
    return grouped;
}

std::string ReportTable::ratio(double figure, double baseline) {
    if (!std::isfinite(figure) || !std::isfinite(baseline) || baseline <= 0) {
        return "n/a";
    }
    char text[32];
    double ratio = figure / baseline;
    // From 100 up, %.3g could switch to an exponent, such as 1.23e+03 for 1234.
    std::snprintf(text, sizeof text, ratio >= 100 ? "%.0fx" : "%.3gx", ratio);
    return text;
}

std::string ReportTable::verdict(bool met, const std::string& goal) {
    return (met ? "met: " : "NOT met: ") + goal;
}

void ReportTable::print(std::ostream& out) const {
    out << "\n| What | Figure | Baseline (same run) | Ratio | Goal |\n|---|---|---|---|---|\n";
    for (const Row& row : rows_) {
        out << "| " << row.what << " | " << row.figure << " | " << row.baseline << " | "
            << row.ratio << " | " << row.goal << " |\n";
    }
    for (const std::string& note : notes_) {
        out << "\n" << note;
    }
    out << std::endl;
}

}  // namespace roulette::server::load
