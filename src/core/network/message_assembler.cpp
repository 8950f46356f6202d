/*
 * Buffers a connection's chunks under a byte limit and decodes them once at the end.
 */
#include "core/network/message_assembler.h"

namespace ovra {

bool MessageAssembler::append(QByteArrayView chunk)
{
    if (m_overflowed)
        return false;
    // Exactly the limit still fits; one byte more overflows, and the overflow stays set for good.
    if (m_buffer.size() + chunk.size() > m_maxBytes) {
        m_overflowed = true;
        m_buffer = QByteArray();
        return false;
    }
    m_buffer.append(chunk);
    return true;
}

std::optional<message::Message> MessageAssembler::finish()
{
    if (m_overflowed)
        return std::nullopt;
    auto result = message::decode(m_buffer);
    m_buffer = QByteArray();
    return result;
}

} // namespace ovra
