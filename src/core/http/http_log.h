#pragma once

#include <QLoggingCategory>

// Debug output of the HTTP layer ("ovra.http"); enable with QT_LOGGING_RULES="ovra.http.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcOvraHttp)
