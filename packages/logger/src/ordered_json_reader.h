#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

namespace ovra::logger {

// Parses `text` into an ordered object in linear time. nlohmann's own parser looks each member
// up among the ones before it (quadratic: a history of 10,000 entries took a third of a second
// to read); here the members of the top level are appended, and only a repeated one is looked
// up. The result equals what ordered_json::parse gives, member order and duplicates included
// (a repeated member keeps its first place and its last value). Throws LogError with
// "<what> is not valid JSON: ..." when the text does not parse.
nlohmann::ordered_json readOrderedJson(const QByteArray& text, const char* what);

} // namespace ovra::logger
