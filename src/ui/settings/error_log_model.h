#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace ovra::logger {
class LogService;
}

namespace ovra::ui {

// The error-log viewer: the log newest entry first, and a clear button that asks once more.
class ErrorLogModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by Gui.createErrorLog")
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY textChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY confirmingChanged)
    Q_PROPERTY(QString clearLabel READ clearLabel NOTIFY confirmingChanged)

public:
    static inline const QString kLoadingText = QStringLiteral("Loading...");
    static inline const QString kFailedText = QStringLiteral("Failed to load log.");
    static inline const QString kEmptyText = QStringLiteral("Empty!");

    // Loads the log on the next turn of the event loop.
    explicit ErrorLogModel(logger::LogService& log, QObject* parent = nullptr);

    QString text() const { return m_loaded ? m_text : kLoadingText; }
    bool loaded() const { return m_loaded; }
    bool confirming() const { return m_confirming; }
    QString clearLabel() const;

    // The log's display form: its lines in reverse order, an empty line between them, so the
    // newest entry comes first.
    static QString format(const QString& content);

    Q_INVOKABLE void load();
    // The first tap only asks for confirmation; the second clears the log. Returns true when
    // the viewer should close.
    Q_INVOKABLE bool clearTapped();

signals:
    void textChanged();
    void confirmingChanged();

private:
    logger::LogService& m_log;
    QString m_text;
    bool m_loaded = false;
    bool m_confirming = false;
};

} // namespace ovra::ui
