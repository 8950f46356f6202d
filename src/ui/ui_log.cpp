#include "ui/ui_log.h"

namespace ovra::ui {

Q_LOGGING_CATEGORY(lcUi, "ovra.ui")

} // namespace ovra::ui
