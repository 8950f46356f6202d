#pragma once

#include <QString>

namespace ovra {

enum class TextType { url, insecureUrl, text };

QString textTypeText(TextType type);
// "https://" opens as a link, "http://" as an insecure link, anything else is plain text.
TextType classifyText(const QString& text);

} // namespace ovra
