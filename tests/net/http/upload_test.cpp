/*
 * Checks that a 200 MB TLS upload into a receiver that keeps pausing finishes with bounded memory,
 * once with chunked framing and once with sized framing. The helpers read the process's
 * resident-size figures from /proc/self/status and reset its peak through /proc/self/clear_refs.
 * This lets the peak be compared against a baseline taken just before sending. The service checks
 * the body against the pattern and counts its bytes, and the reply's progress values must never go
 * down and must carry the right total.
 */
#include "pattern_device.h"
#include "test_endpoint.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

using namespace ovra::http;
using namespace ovra::test;
using namespace std::chrono_literals;

namespace {

// Returns the first number after a field, in kB; for example, "VmHWM:   123456 kB" gives 123456.
// The result is -1 when the file cannot be read or the field is absent.
qint64 statusKiB(QByteArrayView field)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

bool resetPeakRss()
{
    QFile refs("/proc/self/clear_refs");
    // On Linux, writing "5" to clear_refs resets the peak resident size (VmHWM) to the current
    // size; this must happen before the baseline is read.
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

} // namespace

// Both ends run in this process, so the peak resident size covers the sender's queue and the
// receiver's buffers together; a layer that buffered a body would need hundreds of MiB here.
TEST(HttpUpload, LargeUploadToASlowReceiverStaysInBoundedMemory)
{
    constexpr qint64 kSize = 200'000'000;
    constexpr qint64 kAllowedGrowthKiB = 48 * 1024;
    for (bool chunked : {true, false}) {
        SCOPED_TRACE(chunked ? "chunked" : "sized");
        Endpoint e(true);
        // keepBytes 0 keeps no body bytes in the record, so the receiver's record adds nothing to
        // the measured memory.
        e.service.keepBytes = 0;
        e.service.checkPattern = true;
        // A disk that stalls now and then: the sender must wait instead of queueing.
        e.service.pauseEvery = 16 * 1024 * 1024;
        e.service.pauseFor = 50ms;
        auto client = e.client();

        ASSERT_TRUE(resetPeakRss());
        const qint64 baseline = statusKiB("VmRSS:");
        QElapsedTimer timer;
        timer.start();
        // The length is -1 for chunked framing, and progress totals are then expected to be -1 as
        // well.
        HttpClientReply* reply = client->send(HttpRequest{}, std::make_unique<PatternDevice>(kSize), chunked ? -1 : kSize);
        qint64 lastProgress = 0;
        bool monotonic = true;
        QObject::connect(reply, &HttpClientReply::uploadProgress, reply, [&](qint64 sent, qint64 total) {
            monotonic = monotonic && sent >= lastProgress && total == (chunked ? -1 : kSize);
            lastProgress = sent;
        });
        ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }, 120s));
        const double seconds = timer.elapsed() / 1000.0;
        const qint64 peak = statusKiB("VmHWM:");

        ASSERT_EQ(reply->error(), HttpError::None) << reply->errorString().toStdString();
        ASSERT_EQ(e.service.completed.size(), 1);
        EXPECT_EQ(e.service.completed[0].bodyBytes, quint64(kSize));
        EXPECT_TRUE(e.service.completed[0].patternOk);
        EXPECT_TRUE(monotonic);
        EXPECT_EQ(lastProgress, kSize);
        // The receiver may hold at most the server's maxBufferedBody plus 256 KiB of slack.
        EXPECT_LE(e.service.maxBuffered, e.server.limits().maxBufferedBody + 256 * 1024);
        // The peak may grow by less than 48 MiB over the baseline, well below the 200 MB body.
        EXPECT_LT(peak - baseline, kAllowedGrowthKiB) << "peak " << peak << " KiB, before " << baseline << " KiB";
        std::printf("[ info ] %s TLS upload of %lld bytes with receiver pauses: %.0f MB/s, peak RSS +%lld KiB, "
                    "max buffered at receiver %lld bytes\n",
                    chunked ? "chunked" : "sized", static_cast<long long>(kSize), kSize / 1e6 / seconds,
                    static_cast<long long>(peak - baseline), static_cast<long long>(e.service.maxBuffered));
    }
}
