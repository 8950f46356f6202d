#pragma once

#include "platform/platform_kind.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace ovra {

// Options every run mode takes: --data-dir, --address and --platform, or their environment
// variables OVRA_DATA_DIR, OVRA_ADDRESS and OVRA_PLATFORM (the command line wins).
struct RunOptions {
    std::optional<QString> dataDirectory;
    std::optional<QString> address;
    std::optional<PlatformKind> simulatedPlatform;
    // What the simulated platform's user picks in its file and gallery pickers (env
    // OVRA_PICKED_FILES, paths separated like PATH); window tests attach files through it.
    QStringList pickedFiles;
    QStringList arguments; // what remains once the common options are taken out
};

struct RunOptionsResult {
    RunOptions options;
    QString error; // empty when the options were understood
};

// `arguments` excludes the program name.
RunOptionsResult parseRunOptions(const QStringList& arguments);

} // namespace ovra
