#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace ovra::speedometer {

// The speed probe kept in the application-support directory: exactly kSize zero bytes.
class ProbeFile {
public:
    static constexpr qint64 kSize = 5'000'000;
    static inline const QString kFileName = QStringLiteral("pl.ovra");

    explicit ProbeFile(QString supportDirectory);

    QString path() const;

    // Writes the file when it is missing or not kSize bytes long (a write cut short by a crash
    // would otherwise make every later probe short); a good file is left alone.
    bool ensure(QString* error) const;
    // ensure(), then the file's kSize bytes. Absent on failure, with the reason in *error.
    std::optional<QByteArray> read(QString* error) const;

private:
    QString m_supportDirectory;
};

} // namespace ovra::speedometer
