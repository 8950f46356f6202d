#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace ovra {

// The receiver's raw permission answer ("true", "false", "BUSY"), kept on the SendFlow as a
// property once it arrives, so that a front end can tell a busy receiver from a declining one
// while both end the flow as SendOutcome::Declined.
inline constexpr const char* kPermissionAnswerProperty = "permissionAnswer";

inline QString permissionAnswerOf(const QObject& flow)
{
    return flow.property(kPermissionAnswerProperty).toString();
}

} // namespace ovra
