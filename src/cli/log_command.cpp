#include "cli/commands.h"
#include "cli/terminal_text.h"

#include <QFile>

namespace ovra::cli {

int logCommand(AppContext& context, const QStringList& arguments, QTextStream& out,
               QTextStream& err)
{
    if (!arguments.isEmpty()) {
        err << "Usage: ovra log\n";
        return UsageError;
    }
    // Reading must not create the log: a device without errors has none.
    const auto path = context.log().openLog(false);
    if (!path)
        return Success;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        err << "ovra: cannot read " << *path << ": " << file.errorString() << "\n";
        return Failure;
    }
    // Entries carry peers' file names and texts; multi-line messages keep their lines.
    out << terminalSafe(QString::fromUtf8(file.readAll()), true);
    return Success;
}

} // namespace ovra::cli
