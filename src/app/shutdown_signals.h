#pragma once

namespace ovra {

// SIGINT and SIGTERM end the event loop (QCoreApplication::quit) instead of the process, so
// servers close and files are left whole.
void quitOnShutdownSignals();

} // namespace ovra
