/*
 * Holds a received text body and the pieces parseReceivedText splits it into, and opens the last
 * piece through the platform when it is a web link.
 */
#include "ui/dialogs/text_prompt.h"

#include "core/events/received_text.h"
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
    const ReceivedText parsed = parseReceivedText(body);
    m_sender = parsed.sender;
    m_text = parsed.text;
    m_link = parsed.linkPiece;
    m_isUrl = parsed.isUrl();
    m_isSecure = parsed.isSecure();
    emit bodyChanged();
}

void TextPrompt::openLink()
{
    // Only web links leave the application; the text came from another device.
    if (!m_isUrl)
        return;
    // With no platform, as after the one-argument constructor, nothing opens, but linkOpened still
    // fires.
    if (m_platform)
        m_platform->openUrl(m_link);
    emit linkOpened(m_link);
}

} // namespace ovra::ui
