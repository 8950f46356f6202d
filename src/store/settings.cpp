/*
 * Maps typed keys and command-line text onto one box. The typed get overloads go through read,
 * which fetches the value, checks its kind with a Value predicate and reports an unusable entry
 * once per box file and key before the key's fallback applies. The set overloads and setFromText
 * go through write, which stores the value and reports every failure. The static descriptor table
 * drives the text path: descriptor finds a row by name, parse turns text into a Value by the row's
 * type, and getAsText renders a stored value or the row's default text.
 */
#include "store/settings.h"

#include "store/damage_report.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace ovra::settings {

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString mapText(const TextMap& map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value());
    // Compact JSON, so a map with key "a" and value "b" renders as {"a":"b"} with no whitespace.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString timeText(const QDateTime& time)
{
    // Milliseconds are kept, so a read of getAsText's output by parse gives back the same instant.
    return time.toString(Qt::ISODateWithMs);
}

template <typename T>
SettingDescriptor row(const Key<T>& key, SettingType type, QString (*defaultText)(PlatformKind))
{
    return SettingDescriptor{QString::fromLatin1(key.name), type, defaultText};
}

QString noDefault(PlatformKind) { return {}; }
// The key is a template argument, so each boolean row gets its own plain function pointer that
// renders that key's fallback for the platform being asked about.
template <const Key<bool>& K>
QString boolDefault(PlatformKind kind) { return boolText(K.fallback(kind)); }
QString emptyMapDefault(PlatformKind) { return QStringLiteral("{}"); }

// Either value is set and expected is empty, or value is absent and expected describes the
// accepted form for the error message.
struct Parsed {
    std::optional<store::Value> value;
    QString expected;
};

Parsed parse(const SettingDescriptor& setting, const QString& text)
{
    switch (setting.type) {
    case SettingType::Boolean: {
        // Trimmed and case-insensitive: " TRUE " parses as true, while "yes" or "1" is refused.
        const QString lower = text.trimmed().toLower();
        if (lower == QLatin1String("true") || lower == QLatin1String("false"))
            return {store::Value::fromBool(lower == QLatin1String("true")), {}};
        return {std::nullopt, QStringLiteral("a boolean (true or false)")};
    }
    case SettingType::DateTime: {
        // The form with milliseconds is tried first, then plain ISO; the parsed time is converted
        // to local time before it is stored.
        QDateTime time = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
        if (!time.isValid())
            time = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        if (time.isValid())
            return {store::Value::fromDateTime(time.toLocalTime()), {}};
        return {std::nullopt, QStringLiteral("a date-time (ISO 8601, e.g. 2023-06-05T09:05:07)")};
    }
    case SettingType::TextMap: {
        QJsonParseError error{};
        const auto document = QJsonDocument::fromJson(text.toUtf8(), &error);
        const QString expected =
            QStringLiteral("a map of texts (a JSON object of strings, e.g. {\"id\":\"name\"})");
        // Invalid JSON, a JSON array or a bare string are all refused with the same expected text.
        if (error.error != QJsonParseError::NoError || !document.isObject())
            return {std::nullopt, expected};
        TextMap map;
        const QJsonObject object = document.object();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // A single non-string value such as {"a":1} refuses the whole map; nothing partial is
            // returned.
            if (!it.value().isString())
                return {std::nullopt, expected};
            map.insert(it.key(), it.value().toString());
        }
        return {store::Value::fromTextMap(map), {}};
    }
    // Text falls out of the switch so the per-name checks below apply to it alone.
    case SettingType::Text:
        break;
    }
    // Identity texts have shapes of their own that peers rely on.
    if (setting.name == QLatin1String("id")) {
        // Comparing the brace-less rendering with the input refuses braces and upper-case hex, so
        // only the exact lower-case form of a random UUID is accepted.
        const QUuid uuid = QUuid::fromString(text);
        if (uuid.isNull() || uuid.version() != QUuid::Random
            || uuid.toString(QUuid::WithoutBraces) != text)
            return {std::nullopt, QStringLiteral("a text holding a lower-case version-4 UUID")};
    } else if (setting.name == QLatin1String("platform")) {
        // The round trip refuses any text whose canonical platform spelling differs from the text
        // given.
        if (!platformFromText(text) || platformText(*platformFromText(text)) != text)
            return {std::nullopt,
                    QStringLiteral("a text, one of Android, iOS, MacOS, Windows, Linux")};
    } else if (setting.name == QLatin1String("name") && text.trimmed().isEmpty()) {
        // Only "name" must be non-empty; other texts, such as the device model, may be empty.
        return {std::nullopt, QStringLiteral("a non-empty text")};
    }
    return {store::Value::fromText(text), {}};
}

} // namespace

QString settingTypeName(SettingType type)
{
    switch (type) {
    case SettingType::Text: return QStringLiteral("text");
    case SettingType::Boolean: return QStringLiteral("boolean");
    case SettingType::DateTime: return QStringLiteral("date-time");
    case SettingType::TextMap: return QStringLiteral("map");
    }
    // Reached only for a value outside the enumerators, which yields an empty name.
    return {};
}

Settings::Settings(std::shared_ptr<store::Box> box, PlatformKind platform, Reporter reporter)
    : m_box(std::move(box)), m_platform(platform), m_reporter(std::move(reporter))
{
}

void Settings::setReporter(Reporter reporter)
{
    m_reporter = std::move(reporter);
}

void Settings::reportOnce(const QString& key, const QString& message) const
{
    // firstReport is consulted before the reporter is checked, so a problem met while no reporter
    // is set uses up that key's single report.
    if (!m_box || !store::firstReport(*m_box, key))
        return;
    if (m_reporter)
        m_reporter(message);
}

std::optional<store::Value> Settings::read(const QString& key, bool (store::Value::*fits)() const,
                                           const char* expected) const
{
    // Three outcomes lead to the default: a failed read is reported, an absent key is silent, and
    // a value of another kind is reported.
    const store::StoreRead stored = m_box->get(key);
    if (!stored.ok()) {
        reportOnce(key, QStringLiteral("Setting \"%1\" cannot be read, its default applies: %2")
                            .arg(key, stored.error.message));
        return std::nullopt;
    }
    if (!stored.value)
        return std::nullopt;
    // fits is a Value predicate such as isBool, called through the member pointer on the stored
    // value.
    if (!((*stored.value).*fits)()) {
        reportOnce(key, QStringLiteral("Setting \"%1\" holds no %2, its default applies.")
                            .arg(key, QLatin1String(expected)));
        return std::nullopt;
    }
    return stored.value;
}

SetResult Settings::write(const QString& key, const store::Value& value)
{
    const store::StoreResult written = m_box->put(key, value);
    // Unlike read problems, every failed write reaches the reporter, not just the first for a key.
    if (written)
        return {};
    const QString message = QStringLiteral("Setting \"%1\" was not saved: %2").arg(key, written.message);
    if (m_reporter)
        m_reporter(message);
    return {SetError::StoreFailed, message};
}

// A stored value that cannot be used reads as absent: the default applies, so a damaged entry
// never takes the application down.
bool Settings::get(const Key<bool>& key) const
{
    const auto value = read(QString::fromLatin1(key.name), &store::Value::isBool, "boolean");
    // An unusable value gives the key's fallback for this platform: Vibrate reads true on iOS and
    // false elsewhere.
    return value ? value->boolean() : key.fallback(m_platform);
}

QString Settings::get(const Key<QString>& key) const
{
    const auto value = read(QString::fromLatin1(key.name), &store::Value::isText, "text");
    return value ? value->text() : key.fallback(m_platform);
}

std::optional<QString> Settings::get(const Key<std::optional<QString>>& key) const
{
    const auto value = read(QString::fromLatin1(key.name), &store::Value::isText, "text");
    // Absence and an unusable value both give the fallback, which for StoragePath is nullopt and
    // so means the platform's default folder.
    return value ? std::optional<QString>(value->text()) : key.fallback(m_platform);
}

std::optional<QDateTime> Settings::get(const Key<std::optional<QDateTime>>& key) const
{
    const auto value = read(QString::fromLatin1(key.name), &store::Value::isDateTime, "date-time");
    return value ? std::optional<QDateTime>(value->dateTime()) : key.fallback(m_platform);
}

TextMap Settings::get(const Key<TextMap>& key) const
{
    const auto value = read(QString::fromLatin1(key.name), &store::Value::isTextMap, "map of texts");
    return value ? value->textMap() : key.fallback(m_platform);
}

SetResult Settings::set(const Key<bool>& key, bool value)
{
    return write(QString::fromLatin1(key.name), store::Value::fromBool(value));
}

SetResult Settings::set(const Key<QString>& key, const QString& value)
{
    return write(QString::fromLatin1(key.name), store::Value::fromText(value));
}

SetResult Settings::set(const Key<std::optional<QString>>& key, const QString& value)
{
    // The value is always stored as text; clearing the key back to absent is not possible through
    // this overload.
    return write(QString::fromLatin1(key.name), store::Value::fromText(value));
}

SetResult Settings::set(const Key<std::optional<QDateTime>>& key, const QDateTime& value)
{
    // An invalid time has no stored form; refused here rather than by an exception below.
    if (!value.isValid())
        return {SetError::WrongType,
                QStringLiteral("Setting \"%1\" expects a valid date-time.").arg(QLatin1String(key.name))};
    return write(QString::fromLatin1(key.name), store::Value::fromDateTime(value));
}

SetResult Settings::set(const Key<TextMap>& key, const TextMap& value)
{
    return write(QString::fromLatin1(key.name), store::Value::fromTextMap(value));
}

bool Settings::contains(const char* key) const
{
    // A key that is stored but holds an unusable value still counts as contained.
    return m_box->contains(QString::fromLatin1(key));
}

const QList<SettingDescriptor>& Settings::descriptors()
{
    // A function-local static is built once on first use, and C++ makes that first initialisation
    // thread-safe.
    static const QList<SettingDescriptor> table = {
        row(Name, SettingType::Text, noDefault),
        row(Id, SettingType::Text, noDefault),
        row(DevicePlatform, SettingType::Text, noDefault),
        row(DeviceModel, SettingType::Text, noDefault),
        row(SetupComplete, SettingType::Boolean, boolDefault<SetupComplete>),
        row(StoragePath, SettingType::Text, noDefault),
        row(Vibrate, SettingType::Boolean, boolDefault<Vibrate>),
        row(ReceiveProgress, SettingType::Boolean, boolDefault<ReceiveProgress>),
        row(Overwrite, SettingType::Boolean, boolDefault<Overwrite>),
        row(OpenOnTransfer, SettingType::Boolean, boolDefault<OpenOnTransfer>),
        row(TransparentWindow, SettingType::Boolean, boolDefault<TransparentWindow>),
        row(UseM3, SettingType::Boolean, boolDefault<UseM3>),
        row(AutoDiscover, SettingType::Boolean, boolDefault<AutoDiscover>),
        row(ShowReview, SettingType::Boolean, boolDefault<ShowReview>),
        row(LastUpload, SettingType::DateTime, noDefault),
        row(Trusted, SettingType::TextMap, emptyMapDefault),
    };
    return table;
}

std::optional<SettingDescriptor> Settings::descriptor(const QString& name)
{
    // A linear search over the table; an unknown name gives nullopt, which setFromText turns into
    // UnknownKey.
    for (const auto& setting : descriptors()) {
        if (setting.name == name)
            return setting;
    }
    return std::nullopt;
}

bool Settings::isStored(const SettingDescriptor& setting) const
{
    return m_box->contains(setting.name);
}

// A stored value that cannot be used renders as the row's default text, just as a missing one
// does; rows with noDefault then render as "".
QString Settings::getAsText(const SettingDescriptor& setting) const
{
    switch (setting.type) {
    case SettingType::Boolean:
        if (const auto value = read(setting.name, &store::Value::isBool, "boolean"))
            return boolText(value->boolean());
        break;
    case SettingType::DateTime:
        if (const auto value = read(setting.name, &store::Value::isDateTime, "date-time"))
            return timeText(value->dateTime());
        break;
    case SettingType::TextMap:
        if (const auto value = read(setting.name, &store::Value::isTextMap, "map of texts"))
            return mapText(value->textMap());
        break;
    case SettingType::Text:
        if (const auto value = read(setting.name, &store::Value::isText, "text"))
            return value->text();
        break;
    }
    return setting.defaultText(m_platform);
}

SetResult Settings::setFromText(const QString& name, const QString& text)
{
    const auto setting = descriptor(name);
    if (!setting)
        return {SetError::UnknownKey, QStringLiteral("Unknown setting \"%1\".").arg(name)};
    const Parsed parsed = parse(*setting, text);
    // The message quotes the rejected text and the expected form, and the box is left untouched.
    if (!parsed.value)
        return {SetError::WrongType, QStringLiteral("Setting \"%1\" expects %2; \"%3\" is not one.")
                                         .arg(name, parsed.expected, text)};
    // The descriptor's name equals the given name, so the value is written under exactly that key.
    return write(name, *parsed.value);
}

} // namespace ovra::settings
