#include "components_log.h"

// Defines the category that the kit's C++ code, such as the font loader, logs to.
Q_LOGGING_CATEGORY(lcComponents, "ovra.components")
