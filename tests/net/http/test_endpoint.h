#pragma once

#include "test_identity.h"
#include "test_service.h"

#include "core/http/http_client.h"
#include "core/http/http_server.h"

#include <gtest/gtest.h>

#include <memory>

namespace ovra::test {

inline const QHostAddress kTestServerAddress("127.0.0.2");

// A server with a TestService on 127.0.0.2 (any port), and client options that reach it.
struct Endpoint {
    explicit Endpoint(bool tls, const TestIdentity& identity = sharedTestIdentity(),
                      const http::HttpServerLimits& limits = {})
        : server(limits), service(&server)
    {
        const bool ok = tls ? server.listen(kTestServerAddress, 0, identity.serverConfiguration())
                            : server.listen(kTestServerAddress, 0);
        EXPECT_TRUE(ok) << server.errorString().toStdString();
        // TLS options are set only for a TLS endpoint; plain endpoints keep the default options.
        if (tls)
            options.tls = identity.clientTrustingIt();
    }
    std::unique_ptr<http::HttpClient> client()
    {
        // Each call makes a new client owned by the caller, all sharing the same options.
        return std::make_unique<http::HttpClient>(kTestServerAddress.toString(), server.serverPort(), options);
    }
    http::HttpServer server;
    TestService service;
    http::HttpClientOptions options;
};

} // namespace ovra::test
