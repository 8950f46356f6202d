/*
 * Defines the channel's logging category, showing only warnings and above by default.
 */
#include "core/network/channel_log.h"

Q_LOGGING_CATEGORY(lcOvraChannel, "ovra.channel", QtWarningMsg)
