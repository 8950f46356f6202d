/*
 * Defines the logger's own diagnostic category, shown from warnings up unless configured
 * otherwise.
 */
#include "logger_log.h"

Q_LOGGING_CATEGORY(lcLogger, "ovra.logger", QtWarningMsg)
