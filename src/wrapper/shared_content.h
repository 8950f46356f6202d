#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QStringList>

#include <optional>

namespace ovra {

class Platform;

// What was shared into the application and whether it runs in its share-intent form. On a
// desktop the content is what the file manager's "Open with" (or `--share-text`) gave the
// command line; on a phone it comes from the share sheet: what launched the app, then every
// share into the running app, which switches it to the share-intent form for good.
class SharedContent : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the window")
    Q_PROPERTY(QStringList files READ files NOTIFY changed)
    Q_PROPERTY(QString text READ textForQml NOTIFY changed)
    Q_PROPERTY(bool hasText READ hasText NOTIFY changed)
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY changed)
    Q_PROPERTY(bool shareIntentMode READ shareIntentMode NOTIFY changed)

public:
    SharedContent(Platform& platform, QStringList commandLineFiles,
                  std::optional<QString> commandLineText, QObject* parent = nullptr);

    QStringList files() const { return m_files; }
    std::optional<QString> text() const { return m_text; }
    bool hasText() const { return m_text.has_value(); }
    bool hasContent() const { return !m_files.isEmpty() || m_text.has_value(); }
    bool shareIntentMode() const { return m_shareIntentMode; }

signals:
    // The shell is built again with the new content.
    void changed();

private:
    void shareExtension(Platform& platform);
    QString textForQml() const { return m_text.value_or(QString()); }

    QStringList m_files;
    std::optional<QString> m_text;
    bool m_shareIntentMode = false;
};

} // namespace ovra
