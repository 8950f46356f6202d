/*
 * Declares lcApp, the Qt logging category named ovra.app in app_log.cpp.
 */
#pragma once

#include <QLoggingCategory>

namespace ovra::app {

Q_DECLARE_LOGGING_CATEGORY(lcApp)

} // namespace ovra::app
