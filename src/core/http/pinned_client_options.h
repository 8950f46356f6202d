#pragma once

#include "core/http/http_client_options.h"

namespace ovra::http {

// Client options for HTTPS to another instance: the process-wide pinned-certificate policy,
// leaving from `source` (null: the system's choice).
HttpClientOptions pinnedClientOptions(const QHostAddress& source = {});

} // namespace ovra::http
