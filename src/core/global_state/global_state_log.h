#pragma once

#include <QLoggingCategory>

// Misuse of the process-wide channels ("ovra.global").
Q_DECLARE_LOGGING_CATEGORY(lcOvraGlobal)
