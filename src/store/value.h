#pragma once

#include "store/record.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>

namespace ovra::store {

// A typed value of a box. Immutable; copies are cheap. Accessors check the kind and throw
// StoreError naming both kinds when asked for the wrong one.
class Value {
public:
    enum class Kind { Text, Bool, Integer, Double, DateTime, TextMap, List, Record };

    // Factories rather than implicit constructors: Value("x") would otherwise pick bool.
    static Value fromText(const QString& text);
    static Value fromBool(bool value);
    static Value fromInteger(qint64 value);
    static Value fromDouble(double value);
    static Value fromDateTime(const QDateTime& value);
    static Value fromTextMap(const QMap<QString, QString>& map);
    static Value fromList(const QList<Value>& values);
    static Value fromStringList(const QStringList& texts);
    static Value fromRecord(std::shared_ptr<const Record> record);

    Kind kind() const;
    QString kindName() const;
    static QString kindName(Kind kind);

    bool isText() const { return kind() == Kind::Text; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isDouble() const { return kind() == Kind::Double; }
    bool isDateTime() const { return kind() == Kind::DateTime; }
    bool isTextMap() const { return kind() == Kind::TextMap; }
    bool isList() const { return kind() == Kind::List; }
    bool isRecord() const { return kind() == Kind::Record; }
    // A list whose elements are all texts (an empty list counts).
    bool isStringList() const;

    const QString& text() const;
    bool boolean() const;
    qint64 integer() const;
    double number() const;
    // Local time.
    QDateTime dateTime() const;
    const QMap<QString, QString>& textMap() const;
    const QList<Value>& list() const;
    QStringList toStringList() const;
    const std::shared_ptr<const Record>& record() const;

    // The record as its concrete class; throws StoreError when it is another record or kind.
    template <typename T>
    std::shared_ptr<const T> recordAs() const
    {
        auto typed = std::dynamic_pointer_cast<const T>(record());
        if (!typed)
            throwWrongRecord();
        return typed;
    }

    friend bool operator==(const Value& a, const Value& b);

private:
    // The list lives behind a pointer because a variant cannot hold the incomplete Value.
    using ListPtr = std::shared_ptr<const QList<Value>>;
    using RecordPtr = std::shared_ptr<const Record>;
    using Storage = std::variant<QString, bool, qint64, double, QDateTime, QMap<QString, QString>,
                                 ListPtr, RecordPtr>;

    explicit Value(Storage storage);
    [[noreturn]] void throwWrongKind(Kind expected) const;
    [[noreturn]] void throwWrongRecord() const;

    Storage m_storage;
};

} // namespace ovra::store
