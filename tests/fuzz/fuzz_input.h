#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>

// Every target is a libFuzzer entry point; the same source runs as a corpus replay in every
// build (replay_main.cpp) and under libFuzzer with -DOVRA_FUZZ=ON (bench/fuzz/run.sh).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace ovra::fuzz {

inline QByteArrayView view(const std::uint8_t* data, std::size_t size)
{
    return QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The first byte chooses how the rest arrives in pieces (1..256 bytes), so the fuzzer also
// explores separators and UTF-8 sequences split across socket reads.
template <typename Feed>
void inPieces(QByteArrayView input, Feed&& feed)
{
    if (input.isEmpty())
        return;
    const qsizetype piece = qsizetype(static_cast<std::uint8_t>(input.front())) + 1;
    input = input.sliced(1);
    while (!input.isEmpty()) {
        const qsizetype n = qMin(piece, input.size());
        if (!feed(input.first(n)))
            return;
        input = input.sliced(n);
    }
}

} // namespace ovra::fuzz
