/*
 * Converts a history entry to and from its JSON object: four text members written in a fixed order
 * and each required when reading.
 */
#include "transfer_history_file.h"

#include "log_error.h"

namespace ovra::logger {

namespace {

QString textMember(const nlohmann::ordered_json& map, const char* key)
{
    const auto it = map.find(key);
    // A missing member and a member of another JSON type fail alike, and the LogError names the
    // key.
    if (it == map.end() || !it->is_string())
        throw LogError(std::string("History entry has no text member \"") + key + "\"");
    return QString::fromStdString(it->get_ref<const std::string&>());
}

} // namespace

nlohmann::ordered_json TransferHistoryFile::toMap() const
{
    nlohmann::ordered_json map = nlohmann::ordered_json::object();
    // ordered_json keeps insertion order, so these assignments fix the member order written to
    // disk.
    map["name"] = name.toStdString();
    map["id"] = id.toStdString();
    map["path"] = path.toStdString();
    map["timestamp"] = timestamp.toStdString();
    return map;
}

TransferHistoryFile TransferHistoryFile::fromMap(const nlohmann::ordered_json& map)
{
    if (!map.is_object())
        throw LogError("History entry is not an object");
    return {textMember(map, "name"), textMember(map, "id"), textMember(map, "path"),
            textMember(map, "timestamp")};
}

} // namespace ovra::logger
