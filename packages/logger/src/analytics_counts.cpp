/*
 * Reads and updates the usage-counts object. decode turns stored text into an object, and
 * addToCounter and appendToList each change one member in place. When a member holds the wrong
 * type or would go out of range, they throw LogError and leave that member as it was.
 */
#include "analytics_counts.h"

#include "log_error.h"

#include <limits>

namespace ovra::logger::analytics_counts {

// With exceptions off, unreadable text parses to a discarded value, which is not an object; text
// that parses to an array or a number also falls back to an empty object.
nlohmann::ordered_json decode(const QByteArray& text)
{
    auto counts = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr,
                                                /*allow_exceptions=*/false);
    if (!counts.is_object())
        return nlohmann::ordered_json::object();
    return counts;
}

void addToCounter(nlohmann::ordered_json& counts, const std::string& member, std::int64_t amount)
{
    const auto it = counts.find(member);
    if (it == counts.end()) {
        counts[member] = amount;
        return;
    }
    if (!it->is_number_integer())
        throw LogError("Analytics member \"" + member + "\" is not an integer");
    // Unsigned values above the int64 maximum are rejected here, before get<std::int64_t> would
    // wrap them to negative numbers.
    if (it->is_number_unsigned()
        && it->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
        throw LogError("Analytics member \"" + member + "\" is out of range");
    std::int64_t sum = 0;
    // For example, a stored 9223372036854775807 plus an amount of 1 throws. A negative amount
    // lowers the count.
    if (__builtin_add_overflow(it->get<std::int64_t>(), amount, &sum))
        throw LogError("Analytics member \"" + member + "\" would overflow");
    *it = sum;
}

void appendToList(nlohmann::ordered_json& counts, const std::string& member, const std::string& text)
{
    const auto it = counts.find(member);
    if (it == counts.end()) {
        counts[member] = nlohmann::ordered_json::array({text});
        return;
    }
    if (!it->is_array())
        throw LogError("Analytics member \"" + member + "\" is not a list");
    it->push_back(text);
}

} // namespace ovra::logger::analytics_counts
