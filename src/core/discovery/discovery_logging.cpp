/*
 * Defines the discovery logging category, which shows only warnings and above unless enabled.
 */
#include "core/discovery/discovery_logging.h"

Q_LOGGING_CATEGORY(lcDiscovery, "ovra.discovery", QtWarningMsg)
