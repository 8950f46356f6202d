#pragma once

#include <QtGlobal>

#include <chrono>

namespace ovra::discovery {

// Every instance greets on this port with its descriptor.
inline constexpr quint16 kDiscoveryPort = 9093;

// A sweep or remembered-address attempt gives up on a connection after this long.
inline constexpr std::chrono::milliseconds kConnectTimeout{25};
// The sweep spends this much per address even when an attempt fails at once (a refused
// connection), so a full sweep always takes 256 slots and paces its traffic.
inline constexpr std::chrono::milliseconds kAddressSlot{25};
// Remembered addresses are tried again this often while a sweep runs.
inline constexpr std::chrono::milliseconds kRememberedRetryInterval{3000};

// The sweep walks host numbers 0..kLastHost; progress is published at multiples of
// kProgressStep (on failed attempts) and kLastHost before the last attempt.
inline constexpr int kLastHost = 255;
inline constexpr int kProgressStep = 63;

// A descriptor is four short fields; anything longer is not one and is cut off unread.
inline constexpr qsizetype kMaxDescriptorBytes = 4096;
// A connected peer that sends nothing is closed after this long (both sides).
inline constexpr std::chrono::milliseconds kSilentPeerTimeout{5000};
// Connections the listener serves at once; further ones are closed at once until some end.
inline constexpr int kMaxListenerConnections = 64;

} // namespace ovra::discovery
