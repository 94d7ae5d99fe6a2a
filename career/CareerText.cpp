/*
 * Turns amounts and load types into display text, falling back to plain figures when the pricing
 * gives none.
 */
#include "career/CareerText.h"

#include <cstdio>
#include <exception>

#include "career/ContractPricing.h"
#include "core/text/Localization.h"

namespace CareerText {

// For example "{0} of {1}" with "3" and "8" gives "3 of 8".
std::string fill(std::string_view text, std::initializer_list<std::string> args) {
    std::string out(text);
    int i = 0;
    for (const std::string& a : args) {
        std::string mark = "{" + std::to_string(i++) + "}";
        // The search resumes behind the inserted text, so an argument that contains its own mark
        // cannot loop for ever.
        for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + a.size()))
            out.replace(at, mark.size(), a);
    }
    return out;
}

std::string oneDecimal(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

std::string amount(LoadType load, float value) {
    if (ContractPricing* pricing = ContractPricing::instance) {
        try {
            // An exception from the label is swallowed, and the plain number below is returned
            // instead.
            return pricing->amountLabel(load, value);
        } catch (const std::exception&) {
        }
    }
    return oneDecimal(value);
}

// A type the pricing has no info for also falls back to its number.
std::string loadName(LoadType load) {
    if (ContractPricing* pricing = ContractPricing::instance)
        if (const LoadTypeInfo* info = pricing->loadTypeInfo(load)) return Localization::translate(info->showName);
    return std::to_string(static_cast<int>(load));
}

}  // namespace CareerText
