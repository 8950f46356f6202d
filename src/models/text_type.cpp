/*
 * Maps TextType values to their "TextType.<name>" texts and sorts a text into a kind by its
 * leading scheme.
 */
#include "models/text_type.h"

namespace ovra {

QString textTypeText(TextType type)
{
    switch (type) {
    case TextType::url: return QStringLiteral("TextType.url");
    case TextType::insecureUrl: return QStringLiteral("TextType.insecureUrl");
    case TextType::text: return QStringLiteral("TextType.text");
    }
    return {};
}

TextType classifyText(const QString& text)
{
    if (text.startsWith(QLatin1String("https://")))
        return TextType::url;
    if (text.startsWith(QLatin1String("http://")))
        return TextType::insecureUrl;
    return TextType::text;
}

} // namespace ovra
