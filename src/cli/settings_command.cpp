/*
 * Lists, reads and writes settings from the command line; each action is matched with its exact
 * argument count, and anything else, including a known action with the wrong count, falls through
 * to the usage message. Exceptions from the settings become a Failure.
 */
#include "cli/commands.h"
#include "cli/terminal_text.h"

namespace ovra::cli {

namespace {

int list(AppContext& context, QTextStream& out)
{
    const auto& settings = context.settings();
    // Pads names to the longest plus two spaces and type names to 11, e.g. names of 4 and 11
    // characters give a 13-wide first column.
    int width = 0;
    for (const auto& setting : settings::Settings::descriptors())
        width = std::max(width, int(setting.name.size()));
    for (const auto& setting : settings::Settings::descriptors()) {
        out << setting.name.leftJustified(width + 2)
            << settings::settingTypeName(setting.type).leftJustified(11)
            << (settings.isStored(setting) || !settings.getAsText(setting).isEmpty()
                    ? terminalSafe(settings.getAsText(setting))
                    : QStringLiteral("-"));
        if (!settings.isStored(setting))
            out << "  (default)";
        out << "\n";
    }
    return Success;
}

} // namespace

int settingsCommand(AppContext& context, const QStringList& arguments, QTextStream& out,
                    QTextStream& err)
{
    const QString action = arguments.value(0);
    try {
        if (action == QLatin1String("list") && arguments.size() == 1)
            return list(context, out);
        if (action == QLatin1String("get") && arguments.size() == 2) {
            const auto setting = settings::Settings::descriptor(arguments[1]);
            if (!setting) {
                err << "ovra: unknown setting \"" << arguments[1] << "\".\n";
                return UsageError;
            }
            out << terminalSafe(context.settings().getAsText(*setting)) << "\n";
            return Success;
        }
        if (action == QLatin1String("set") && arguments.size() == 3) {
            const auto result = context.settings().setFromText(arguments[1], arguments[2]);
            if (!result) {
                err << "ovra: " << terminalSafe(result.message) << "\n";
                // Only a failed store counts as a runtime failure; any other refusal is a mistake
                // in the command.
                return result.error == settings::SetError::StoreFailed ? Failure : UsageError;
            }
            return Success;
        }
    } catch (const std::exception& error) {
        err << "ovra: " << error.what() << "\n";
        return Failure;
    }
    err << "Usage: ovra settings list | get KEY | set KEY VALUE\n";
    return UsageError;
}

} // namespace ovra::cli
