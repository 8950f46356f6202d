#pragma once

#include <QLoggingCategory>

// Debug output of discovery (mDNS, sweep, listener, memory): QT_LOGGING_RULES="ovra.discovery=true".
Q_DECLARE_LOGGING_CATEGORY(lcDiscovery)
