#include "app/app_log.h"

namespace ovra::app {

Q_LOGGING_CATEGORY(lcApp, "ovra.app")

} // namespace ovra::app
