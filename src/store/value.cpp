/*
 * Builds and reads the typed values kept in a box. Each factory puts its payload into a fixed slot
 * of the variant, and kind() reads the slot number straight back as a Kind, so the slot order and
 * the Kind order must stay the same. Every accessor checks the kind first and throws StoreError
 * naming both the asked and the found kind. Lists and records sit behind shared pointers to const,
 * so copies of a Value share them. Equality compares kinds first, then lists element by element,
 * records through their own equals(), and everything else by variant content.
 */
#include "store/value.h"

#include "store/store_error.h"

namespace ovra::store {

Value::Value(Storage storage) : m_storage(std::move(storage)) {}

// Slots are chosen by explicit index rather than by type, so a bool or an integer cannot slip into
// the wrong alternative through conversion; index 0 is Text, 1 Bool, 2 Integer, and so on in
// Kind's order.
Value Value::fromText(const QString& text) { return Value(Storage(std::in_place_index<0>, text)); }
Value Value::fromBool(bool value) { return Value(Storage(std::in_place_index<1>, value)); }
Value Value::fromInteger(qint64 value) { return Value(Storage(std::in_place_index<2>, value)); }
Value Value::fromDouble(double value) { return Value(Storage(std::in_place_index<3>, value)); }

Value Value::fromDateTime(const QDateTime& value)
{
    // An invalid date-time is refused before any conversion, so a stored DateTime value is always
    // valid.
    if (!value.isValid())
        throw StoreError("An invalid date-time cannot be stored.");
    // Kept in local time, so dateTime() returns local time whatever zone the caller passed; an
    // instant given in UTC is stored as the same instant in local time.
    return Value(Storage(std::in_place_index<4>, value.toLocalTime()));
}

Value Value::fromTextMap(const QMap<QString, QString>& map)
{
    return Value(Storage(std::in_place_index<5>, map));
}

Value Value::fromList(const QList<Value>& values)
{
    // The list is copied once into a shared const list; later copies of the Value share it without
    // copying the elements.
    return Value(Storage(std::in_place_index<6>, std::make_shared<const QList<Value>>(values)));
}

Value Value::fromStringList(const QStringList& texts)
{
    // Each text becomes a Text value, so the result passes isStringList(), and an empty input
    // gives an empty list that also passes.
    QList<Value> values;
    values.reserve(texts.size());
    for (const QString& text : texts)
        values.append(fromText(text));
    return fromList(values);
}

Value Value::fromRecord(std::shared_ptr<const Record> record)
{
    // A null record is refused here, so record() never yields null and kindName() and operator==
    // can dereference it without checking.
    if (!record)
        throw StoreError("A record value needs a record.");
    return Value(Storage(std::in_place_index<7>, std::move(record)));
}

Value::Kind Value::kind() const
{
    // Valid only because the variant's alternatives follow Kind's order exactly; reordering either
    // one breaks every is…() check.
    return static_cast<Kind>(m_storage.index());
}

QString Value::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Text: return QStringLiteral("text");
    case Kind::Bool: return QStringLiteral("boolean");
    case Kind::Integer: return QStringLiteral("integer");
    case Kind::Double: return QStringLiteral("double");
    case Kind::DateTime: return QStringLiteral("date-time");
    case Kind::TextMap: return QStringLiteral("map");
    case Kind::List: return QStringLiteral("list");
    case Kind::Record: return QStringLiteral("record");
    }
    // Reached only by a Kind value outside the enumerators, for example one produced by a cast.
    return QStringLiteral("unknown");
}

QString Value::kindName() const
{
    // A record is described with its type id, so a wrong-kind message tells records of different
    // types apart.
    if (isRecord())
        return QStringLiteral("record of type %1").arg(record()->typeId());
    return kindName(kind());
}

bool Value::isStringList() const
{
    if (!isList())
        return false;
    // Stops at the first element that is not text.
    for (const Value& element : list()) {
        if (!element.isText())
            return false;
    }
    return true;
}

void Value::throwWrongKind(Kind expected) const
{
    // The asked kind comes first, then the found one; a record found is named with its type id
    // through kindName().
    throw StoreError(QStringLiteral("Expected a %1 value but found a %2 value.")
                         .arg(kindName(expected), kindName()));
}

void Value::throwWrongRecord() const
{
    throw StoreError(QStringLiteral("Expected another record but found a %1 value.").arg(kindName()));
}

const QString& Value::text() const
{
    if (!isText())
        throwWrongKind(Kind::Text);
    return std::get<QString>(m_storage);
}

bool Value::boolean() const
{
    if (!isBool())
        throwWrongKind(Kind::Bool);
    return std::get<bool>(m_storage);
}

qint64 Value::integer() const
{
    if (!isInteger())
        throwWrongKind(Kind::Integer);
    return std::get<qint64>(m_storage);
}

double Value::number() const
{
    if (!isDouble())
        throwWrongKind(Kind::Double);
    return std::get<double>(m_storage);
}

QDateTime Value::dateTime() const
{
    if (!isDateTime())
        throwWrongKind(Kind::DateTime);
    return std::get<QDateTime>(m_storage);
}

const QMap<QString, QString>& Value::textMap() const
{
    if (!isTextMap())
        throwWrongKind(Kind::TextMap);
    return std::get<QMap<QString, QString>>(m_storage);
}

const QList<Value>& Value::list() const
{
    if (!isList())
        throwWrongKind(Kind::List);
    return *std::get<ListPtr>(m_storage);
}

QStringList Value::toStringList() const
{
    QStringList texts;
    // list() throws when this is not a List, and text() throws at the first non-text element, so a
    // mixed list throws instead of giving part of its texts.
    const QList<Value>& values = list();
    texts.reserve(values.size());
    for (const Value& element : values)
        texts.append(element.text());
    return texts;
}

const std::shared_ptr<const Record>& Value::record() const
{
    if (!isRecord())
        throwWrongKind(Kind::Record);
    return std::get<RecordPtr>(m_storage);
}

bool operator==(const Value& a, const Value& b)
{
    // Different kinds never compare equal, so Integer 1 and Double 1.0 differ.
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case Value::Kind::List:
        // QList equality compares the elements through this operator, so nested lists and records
        // compare by content, not by pointer.
        return a.list() == b.list();
    case Value::Kind::Record:
        // Both pointers are non-null by fromRecord's check; what counts as equal is left to the
        // record's own equals().
        return a.record()->equals(*b.record());
    default:
        // The remaining kinds hold plain values, so comparing the variants compares the payloads
        // directly.
        return a.m_storage == b.m_storage;
    }
}

} // namespace ovra::store
