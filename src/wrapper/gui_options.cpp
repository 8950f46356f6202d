/*
 * Parses the window mode's arguments from left to right. A non-empty argument without a leading
 * '-', or any argument after "--", becomes an absolute shared path. Each option takes the
 * following argument as its value through the `value` lambda. The first problem met is stored in
 * `error` and the options parsed so far are returned with it. After the loop, the options are
 * checked against one another.
 */
#include "wrapper/gui_options.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace ovra {

namespace {
// Larger pictures than this are surely a typing error (and a lot of memory).
constexpr int kMaxSide = 8192;

// Shared paths are kept absolute: the page names each file by its last component.
QString sharedPath(const QString& argument)
{
    // For example, "./a/../b.txt" run from /tmp becomes "/tmp/b.txt"; a relative name is resolved
    // against the current directory.
    return QDir::cleanPath(QFileInfo(argument).absoluteFilePath());
}
} // namespace

const QStringList& screenshotPages()
{
    // Built once on first use; this order is also the order listed in the --page error message.
    static const QStringList pages = {
        QStringLiteral("setup"),        QStringLiteral("permissions"),
        QStringLiteral("privacy"),      QStringLiteral("request-dialog"),
        QStringLiteral("text-dialog"),  QStringLiteral("no-connection"),
        QStringLiteral("rate"),         QStringLiteral("get-on-other"),
        QStringLiteral("toast-kinds"),  QStringLiteral("settings"),
        QStringLiteral("history"),      QStringLiteral("error-log"),
        QStringLiteral("reset-confirm"), QStringLiteral("home"),
        QStringLiteral("home-devices"), QStringLiteral("home-receiving"),
        QStringLiteral("home-attached"), QStringLiteral("home-drag"),
        QStringLiteral("file-choice"), QStringLiteral("share-files"),
        QStringLiteral("share-text"), QStringLiteral("scanner"),
        QStringLiteral("scanner-error"), QStringLiteral("ap-mode")};
    return pages;
}

GuiOptionsResult parseGuiOptions(const QStringList& arguments)
{
    GuiOptionsResult result;
    GuiOptions& options = result.options;
    // Needed because `size` has a default of 400x800, so its value alone cannot show whether
    // --size was given.
    bool sizeGiven = false;
    bool onlyFiles = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // What a file manager's "Open with" passes; after "--" even names that begin with "-".
        if (onlyFiles || (!argument.startsWith(QLatin1Char('-')) && !argument.isEmpty())) {
            options.sharedFiles << sharedPath(argument);
            continue;
        }
        if (argument == QLatin1String("--")) {
            onlyFiles = true;
            continue;
        }
        // Consumes the next argument even if it starts with '-': "--share-text --x" shares the
        // text "--x". The loop's own ++i then moves past the value. At the end of the list it
        // records the error, and the caller returns.
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= arguments.size()) {
                result.error = QStringLiteral("%1 needs a value.").arg(argument);
                return std::nullopt;
            }
            return arguments[++i];
        };
        // Repeating --screenshot, --size, --page or --theme is allowed; the last value given wins.
        if (argument == QLatin1String("--screenshot")) {
            const auto file = value();
            if (!file)
                return result;
            options.screenshotFile = *file;
        } else if (argument == QLatin1String("--size")) {
            const auto text = value();
            if (!text)
                return result;
            // Takes one to five digits on each side. "400x800" gives 400 by 800. "400X800" does
            // not match and becomes 0 by 0, so it fails, and "9000x100" fails the 8192 limit.
            static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
            const auto match = pattern.match(*text);
            const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
            const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
            if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
                result.error = QStringLiteral("--size expects WIDTHxHEIGHT such as 400x800, not \"%1\".").arg(*text);
                return result;
            }
            options.size = QSize(width, height);
            sizeGiven = true;
        } else if (argument == QLatin1String("--page")) {
            const auto page = value();
            if (!page)
                return result;
            // Names are matched exactly, including case.
            if (!screenshotPages().contains(*page)) {
                result.error = QStringLiteral("--page expects one of %1, not \"%2\".")
                                   .arg(screenshotPages().join(QStringLiteral(", ")), *page);
                return result;
            }
            options.page = *page;
        } else if (argument == QLatin1String("--theme")) {
            const auto theme = value();
            if (!theme)
                return result;
            if (*theme != QLatin1String("light") && *theme != QLatin1String("dark")) {
                result.error = QStringLiteral("--theme expects light or dark, not \"%1\".").arg(*theme);
                return result;
            }
            // `dark` stays unset without --theme, which leaves the platform's choice in place.
            options.dark = *theme == QLatin1String("dark");
        } else if (argument == QLatin1String("--share-text")) {
            const auto text = value();
            if (!text)
                return result;
            // A second --share-text is refused even if its text is the same as the first.
            if (text->isEmpty() || options.sharedText) {
                result.error = QStringLiteral("--share-text takes one text that is not empty.");
                return result;
            }
            options.sharedText = *text;
        } else {
            result.error = QStringLiteral("unknown option or command \"%1\"; see `ovra --help`.").arg(argument);
            return result;
        }
    }
    // Only the first failing check is reported. Files together with --share-text give the "not
    // both" message even if --screenshot is also present.
    const bool sharing = !options.sharedFiles.isEmpty() || options.sharedText;
    if (!options.sharedFiles.isEmpty() && options.sharedText)
        result.error = QStringLiteral("share files or a text (--share-text), not both.");
    else if (options.screenshotFile && sharing)
        result.error = QStringLiteral("--screenshot shows fixture content; it takes no shared files or text.");
    else if (options.screenshotFile && options.page.isEmpty())
        result.error = QStringLiteral("--screenshot needs --page NAME.");
    else if (!options.screenshotFile && (!options.page.isEmpty() || sizeGiven))
        result.error = QStringLiteral("--page and --size go with --screenshot FILE.");
    return result;
}

} // namespace ovra
