#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <functional>

namespace ovra {
class Platform;
}

namespace ovra::ui {

// A received text as the text dialog shows it. The body is the sender's name, " | ", the text;
// the first piece is the sender, the second is shown, the last is classified and opened.
class TextPrompt : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString body READ body WRITE setBody NOTIFY bodyChanged)
    Q_PROPERTY(QString sender READ sender NOTIFY bodyChanged)
    Q_PROPERTY(QString text READ text NOTIFY bodyChanged)
    Q_PROPERTY(QString link READ link NOTIFY bodyChanged)
    Q_PROPERTY(bool isUrl READ isUrl NOTIFY bodyChanged)
    Q_PROPERTY(bool isSecure READ isSecure NOTIFY bodyChanged)

public:
    explicit TextPrompt(QObject* parent = nullptr);
    TextPrompt(const QString& body, Platform& platform, QObject* parent = nullptr);

    QString body() const { return m_body; }
    QString sender() const { return m_sender; }
    QString text() const { return m_text; }
    QString link() const { return m_link; }
    bool isUrl() const { return m_isUrl; }
    bool isSecure() const { return m_isSecure; }
    void setBody(const QString& body);

    // Opens the last piece, when it is a web link, with the platform's link opener; a link it
    // cannot open does nothing.
    Q_INVOKABLE void openLink();

signals:
    void bodyChanged();
    void linkOpened(const QString& link);

private:
    QString m_body;
    QString m_sender;
    QString m_text;
    QString m_link;
    bool m_isUrl = false;
    bool m_isSecure = false;
    QPointer<Platform> m_platform;
};

} // namespace ovra::ui
