#pragma once

#include "core/global_state/broadcast_channel.h"

namespace ovra {

// How far the file being received has come, as fractions of its announced size.
class ProgressService {
public:
    static BroadcastChannel<double>& progressStream();
    static void progressSink(double fraction) { progressStream().add(fraction); }
};

} // namespace ovra
