#pragma once

#include <QString>

#include <nlohmann/json.hpp>

namespace ovra::logger {

// One received file as the history records it.
struct TransferHistoryFile {
    QString name;
    QString id;
    QString path;
    QString timestamp;

    // {"name","id","path","timestamp"}, in that order.
    nlohmann::ordered_json toMap() const;
    // Throws LogError unless all four members are present and texts.
    static TransferHistoryFile fromMap(const nlohmann::ordered_json& map);
    bool operator==(const TransferHistoryFile&) const = default;
};

} // namespace ovra::logger
