#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QThread>

namespace ovra::test {

bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        if (timer.elapsed() > timeout.count())
            return predicate();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

void drainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

TempDataDir::TempDataDir() : m_dir(QDir::tempPath() + "/ovra-test-XXXXXX") {}

} // namespace ovra::test
