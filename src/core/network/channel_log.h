#pragma once

#include <QLoggingCategory>

// Debug output of the message channel and the permission handshake ("ovra.channel");
// enable with QT_LOGGING_RULES="ovra.channel.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcOvraChannel)
