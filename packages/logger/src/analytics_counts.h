#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// The usage-counts document: one JSON object whose members keep the order of first recording.
namespace ovra::logger::analytics_counts {

// An empty, unreadable or non-object text counts as an empty object.
nlohmann::ordered_json decode(const QByteArray& text);

// member += amount, or amount when absent. Throws LogError when the member is not an
// integer or the sum would overflow.
void addToCounter(nlohmann::ordered_json& counts, const std::string& member, std::int64_t amount);

// Appends text to the list member, creating it when absent. Throws LogError when the
// member is not a list.
void appendToList(nlohmann::ordered_json& counts, const std::string& member, const std::string& text);

} // namespace ovra::logger::analytics_counts
