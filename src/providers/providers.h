#pragma once

#include "providers/app_state_provider.h"
#include "providers/main_provider.h"
#include "providers/receiving_provider.h"
#include "providers/sending_provider.h"
#include "providers/share_intent_provider.h"

namespace ovra {

// The five shared-state objects of one application shell; a new shell starts with new ones.
struct Providers {
    MainProvider main;
    ReceivingProvider receiving;
    SendingProvider sending;
    AppStateProvider appState;
    ShareIntentProvider shareIntent;
};

} // namespace ovra
