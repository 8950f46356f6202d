/*
 * Declares the "ovra.ui" logging category lcUi for UI code.
 */
#pragma once

#include <QLoggingCategory>

namespace ovra::ui {

Q_DECLARE_LOGGING_CATEGORY(lcUi)

} // namespace ovra::ui
