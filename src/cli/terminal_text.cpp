#include "cli/terminal_text.h"

namespace ovra::cli {

namespace {

bool isDirectionMark(char16_t c)
{
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool isControl(char16_t c)
{
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
}

} // namespace

QString terminalSafe(const QString& text, bool keepLineBreaks)
{
    QString safe;
    safe.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // The line feed is tested first because it is itself a C0 control; carriage returns are
        // still escaped.
        if (keepLineBreaks && c == u'\n')
            safe.append(ch);
        else if (isControl(c))
            safe.append(QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0')));
        else if (isDirectionMark(c))
            safe.append(QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0')));
        else
            safe.append(ch);
    }
    return safe;
}

} // namespace ovra::cli
