#include "cli/commands.h"

#include <nlohmann/json.hpp>

namespace ovra::cli {

int historyCommand(AppContext& context, const QStringList& arguments, QTextStream& out,
                   QTextStream& err)
{
    const bool json = arguments == QStringList{QStringLiteral("--json")};
    if (!arguments.isEmpty() && !json) {
        err << "Usage: ovra history [--json]\n";
        return UsageError;
    }
    QList<logger::TransferHistoryFile> entries;
    try {
        entries = context.log().getTransferHistory();
    } catch (const std::exception& error) {
        err << "ovra: cannot read the transfer history: " << error.what() << "\n";
        return Failure;
    }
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
        out << entry.timestamp << "  " << entry.name << "  " << entry.path << "\n";
    return Success;
}

} // namespace ovra::cli
