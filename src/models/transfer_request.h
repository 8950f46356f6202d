#pragma once

#include <QString>

namespace ovra {

// An incoming permission request, as shown to the receiving user.
struct TransferRequest {
    QString name;
    int fileCount = 0;
    QString id;

    bool operator==(const TransferRequest&) const = default;
};

} // namespace ovra
