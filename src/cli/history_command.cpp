/*
 * Prints the transfer history, either as one JSON array built from each entry's map or as one line
 * per entry (timestamp, name and path, each passed through terminalSafe); any argument other than
 * a lone --json is a usage error.
 */
#include "cli/commands.h"
#include "cli/terminal_text.h"

#include <nlohmann/json.hpp>

namespace ovra::cli {

int historyCommand(AppContext& context, const QStringList& arguments, QTextStream& out,
                   QTextStream& err)
{
    // Only the exact list {--json} selects JSON, so "--json --json" or any extra word falls to the
    // usage message below.
    const bool json = arguments == QStringList{QStringLiteral("--json")};
    if (!arguments.isEmpty() && !json) {
        err << "Usage: ovra history [--json]\n";
        return UsageError;
    }
    const auto history = context.log().getTransferHistory();
    if (!history) {
        err << "ovra: cannot read the transfer history: " << history.error().message << "\n";
        return Failure;
    }
    const QList<logger::TransferHistoryFile>& entries = history.value();
    if (json) {
        auto array = nlohmann::ordered_json::array();
        for (const auto& entry : entries)
            array.push_back(entry.toMap());
        out << QString::fromStdString(array.dump()) << "\n";
        return Success;
    }
    if (entries.isEmpty()) {
        out << "No files received yet.\n";
        return Success;
    }
    for (const auto& entry : entries)
        out << terminalSafe(entry.timestamp) << "  " << terminalSafe(entry.name) << "  "
            << terminalSafe(entry.path) << "\n";
    return Success;
}

} // namespace ovra::cli
