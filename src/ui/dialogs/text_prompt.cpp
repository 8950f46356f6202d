#include "ui/dialogs/text_prompt.h"

#include "core/misc/received_content.h"
#include "platform/platform.h"

namespace ovra::ui {

TextPrompt::TextPrompt(QObject* parent) : QObject(parent) {}

TextPrompt::TextPrompt(const QString& body, Platform& platform, QObject* parent)
    : QObject(parent), m_platform(&platform)
{
    setBody(body);
}

void TextPrompt::setBody(const QString& body)
{
    m_body = body;
    const QStringList pieces = body.split(QStringLiteral(" | "));
    if (pieces.size() < 2) {
        // Peers always send their name first; a bare text still shows.
        m_sender.clear();
        m_text = body;
    } else {
        m_sender = pieces.first();
        m_text = pieces.at(1);
    }
    m_link = pieces.last();
    const TextType type = parseText(m_link);
    m_isUrl = type != TextType::text;
    m_isSecure = type == TextType::url;
    emit bodyChanged();
}

void TextPrompt::openLink()
{
    // Only web links leave the application; the text came from another device.
    if (!m_isUrl)
        return;
    if (m_platform)
        m_platform->openUrl(m_link);
    emit linkOpened(m_link);
}

} // namespace ovra::ui
