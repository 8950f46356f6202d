#pragma once

#include "platform/platform_kind.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

namespace ovra::settings {

// A typed key of the "userData" box with the meaning of its absence. Every reader goes through
// one of these, so no reader repeats a default.
template <typename T>
struct Key {
    const char* name;
    T (*fallback)(PlatformKind);
};

using TextMap = QMap<QString, QString>;

namespace detail {
template <bool V>
bool constant(PlatformKind) { return V; }
inline QString emptyText(PlatformKind) { return {}; }
inline std::optional<QString> noText(PlatformKind) { return std::nullopt; }
inline std::optional<QDateTime> noTime(PlatformKind) { return std::nullopt; }
inline TextMap emptyMap(PlatformKind) { return {}; }
inline bool onIosOnly(PlatformKind kind) { return kind == PlatformKind::iOS; }
} // namespace detail

// Identity: never absent after setup.
inline constexpr Key<QString> Name{"name", detail::emptyText};
inline constexpr Key<QString> Id{"id", detail::emptyText};
inline constexpr Key<QString> DevicePlatform{"platform", detail::emptyText};
inline constexpr Key<QString> DeviceModel{"device_model", detail::emptyText};

inline constexpr Key<bool> SetupComplete{"SETUP_COMPLETE", detail::constant<false>};
// Absent: the platform's default folder.
inline constexpr Key<std::optional<QString>> StoragePath{"storage_path", detail::noText};
inline constexpr Key<bool> Vibrate{"VIBRATE", detail::onIosOnly};
inline constexpr Key<bool> ReceiveProgress{"RECEIVE_PROGRESS", detail::constant<true>};
inline constexpr Key<bool> Overwrite{"OVERWRITE", detail::constant<false>};
inline constexpr Key<bool> OpenOnTransfer{"OPEN_ON_TRANSFER", detail::constant<false>};
inline constexpr Key<bool> TransparentWindow{"TRANSPARENT_WINDOW", detail::constant<true>};
inline constexpr Key<bool> UseM3{"USE_M3", detail::constant<true>};
inline constexpr Key<bool> AutoDiscover{"AUTO_DISCOVER", detail::constant<true>};
inline constexpr Key<bool> ShowReview{"SHOW_REVIEW", detail::constant<true>};
// Absent: the daily upload is due.
inline constexpr Key<std::optional<QDateTime>> LastUpload{"lastUpload", detail::noTime};
// Device id → device name.
inline constexpr Key<TextMap> Trusted{"trusted", detail::emptyMap};

} // namespace ovra::settings
