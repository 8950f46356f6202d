#pragma once

#include <QLoggingCategory>

// The logger's own diagnostics: where a failure of the error log itself ends up.
Q_DECLARE_LOGGING_CATEGORY(lcLogger)
