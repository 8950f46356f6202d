/*
 * One process-wide channel, made on first use, carries every progress fraction.
 */
#include "core/file_transfer/progress_service.h"

namespace ovra {

BroadcastChannel<double>& ProgressService::progressStream()
{
    static BroadcastChannel<double> channel;
    return channel;
}

} // namespace ovra
