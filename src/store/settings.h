#pragma once

#include "platform/platform_kind.h"
#include "store/box.h"
#include "store/setting_keys.h"
#include "store/value.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace ovra::settings {

enum class SettingType { Text, Boolean, DateTime, TextMap };
QString settingTypeName(SettingType type);

// One row of the settings table as the command line and the settings list see it.
struct SettingDescriptor {
    QString name;
    SettingType type;
    // Absence rendered as text ("" when absence has no value of its own, such as a folder).
    QString (*defaultText)(PlatformKind);
};

enum class SetError { None, UnknownKey, WrongType };

struct SetResult {
    SetError error = SetError::None;
    QString message;
    explicit operator bool() const { return error == SetError::None; }
};

// Typed access to the "userData" box: reads at the point of use, applies the key's default.
class Settings {
public:
    Settings(std::shared_ptr<store::Box> box, PlatformKind platform);

    bool get(const Key<bool>& key) const;
    QString get(const Key<QString>& key) const;
    std::optional<QString> get(const Key<std::optional<QString>>& key) const;
    std::optional<QDateTime> get(const Key<std::optional<QDateTime>>& key) const;
    TextMap get(const Key<TextMap>& key) const;

    void set(const Key<bool>& key, bool value);
    void set(const Key<QString>& key, const QString& value);
    void set(const Key<std::optional<QString>>& key, const QString& value);
    void set(const Key<std::optional<QDateTime>>& key, const QDateTime& value);
    void set(const Key<TextMap>& key, const TextMap& value);

    bool contains(const char* key) const;
    PlatformKind platform() const { return m_platform; }
    store::Box& box() const { return *m_box; }

    // The whole table, in its designed order.
    static const QList<SettingDescriptor>& descriptors();
    static std::optional<SettingDescriptor> descriptor(const QString& name);

    // Text forms for the command line: the stored value or the default.
    QString getAsText(const SettingDescriptor& setting) const;
    bool isStored(const SettingDescriptor& setting) const;
    // Parses by the key's type; nothing is written when the text does not fit.
    SetResult setFromText(const QString& name, const QString& text);

private:
    std::optional<store::Value> read(const char* key) const;

    std::shared_ptr<store::Box> m_box;
    PlatformKind m_platform;
};

} // namespace ovra::settings
