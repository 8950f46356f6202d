#pragma once

#include "core/network/message_format.h"

#include <QByteArray>

#include <optional>

namespace ovra {

// Puts one message back together from the chunks of its connection, with no socket involved.
// Decoding waits for the end, so a separator or a UTF-8 sequence split across chunks is whole.
class MessageAssembler {
public:
    explicit MessageAssembler(qsizetype maxBytes = message::kMaxMessageBytes) : m_maxBytes(maxBytes) {}

    // False, and everything dropped, once the message grows past the limit.
    bool append(QByteArrayView chunk);
    bool overflowed() const { return m_overflowed; }
    qsizetype size() const { return m_buffer.size(); }

    // The connection ended in order: the message, if it carries one.
    std::optional<message::Message> finish();

private:
    qsizetype m_maxBytes;
    QByteArray m_buffer;
    bool m_overflowed = false;
};

} // namespace ovra
