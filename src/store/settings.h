#pragma once

#include "platform/platform_kind.h"
#include "store/box.h"
#include "store/setting_keys.h"
#include "store/value.h"

#include <QList>
#include <QString>

#include <functional>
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

// UnknownKey and WrongType: the text given does not fit the table (nothing written). StoreFailed:
// the box could not take the value (nothing written; also reported through the reporter).
enum class SetError { None, UnknownKey, WrongType, StoreFailed };

struct SetResult {
    SetError error = SetError::None;
    QString message;
    explicit operator bool() const { return error == SetError::None; }
};

// Typed access to the "userData" box: reads at the point of use, applies the key's default.
// Nothing here throws. A stored value that cannot be used (undecodable bytes, another kind, an
// unreadable database) reads as the key's default and is reported once per key and process;
// a failed write returns its reason and is reported too.
class Settings {
public:
    // Receives one text per problem; the composition root writes it to the error log.
    using Reporter = std::function<void(const QString& message)>;

    Settings(std::shared_ptr<store::Box> box, PlatformKind platform, Reporter reporter = {});
    void setReporter(Reporter reporter);

    bool get(const Key<bool>& key) const;
    QString get(const Key<QString>& key) const;
    std::optional<QString> get(const Key<std::optional<QString>>& key) const;
    std::optional<QDateTime> get(const Key<std::optional<QDateTime>>& key) const;
    TextMap get(const Key<TextMap>& key) const;

    // A caller that can do nothing more than the report already did may drop the result.
    SetResult set(const Key<bool>& key, bool value);
    SetResult set(const Key<QString>& key, const QString& value);
    SetResult set(const Key<std::optional<QString>>& key, const QString& value);
    SetResult set(const Key<std::optional<QDateTime>>& key, const QDateTime& value);
    SetResult set(const Key<TextMap>& key, const TextMap& value);

    // False also when the box cannot be read.
    bool contains(const char* key) const;
    PlatformKind platform() const { return m_platform; }

    // The whole table, in its designed order.
    static const QList<SettingDescriptor>& descriptors();
    static std::optional<SettingDescriptor> descriptor(const QString& name);

    // Text forms for the command line: the stored value or the default.
    QString getAsText(const SettingDescriptor& setting) const;
    bool isStored(const SettingDescriptor& setting) const;
    // Parses by the key's type; nothing is written when the text does not fit.
    SetResult setFromText(const QString& name, const QString& text);

private:
    // The stored value when it is usable as `expected` (a kind name for the report), else nullopt.
    std::optional<store::Value> read(const QString& key, bool (store::Value::*fits)() const,
                                     const char* expected) const;
    SetResult write(const QString& key, const store::Value& value);
    void reportOnce(const QString& key, const QString& message) const;

    std::shared_ptr<store::Box> m_box;
    PlatformKind m_platform;
    Reporter m_reporter;
};

} // namespace ovra::settings
