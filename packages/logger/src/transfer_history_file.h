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

    nlohmann::ordered_json toMap() const;
    bool operator==(const TransferHistoryFile&) const = default;
};

} // namespace ovra::logger
