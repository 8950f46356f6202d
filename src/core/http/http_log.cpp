/*
 * Defines the HTTP logging category; messages below warning level are off by default.
 */
#include "core/http/http_log.h"

Q_LOGGING_CATEGORY(lcOvraHttp, "ovra.http", QtWarningMsg)
