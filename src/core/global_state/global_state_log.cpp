/*
 * Defines the "ovra.global" logging category that the header declares.
 */
#include "core/global_state/global_state_log.h"

Q_LOGGING_CATEGORY(lcOvraGlobal, "ovra.global")
