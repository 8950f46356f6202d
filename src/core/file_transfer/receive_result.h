#pragma once

#include <QString>

#include <utility>

namespace ovra {

// Why the receiver refused or lost a request. The texts are what the error log records.
enum class ReceiveErrorKind {
    None,
    MissingHeader,     // no "header" request header
    InvalidHeader,     // the header's fields do not parse, or the batch is empty
    InvalidName,       // nothing of the name is left to store under
    NoFileInProgress,  // a body piece or end arrived outside a file
    WriteFailed,       // the file could not be created, written or put in place
    Interrupted,       // the sender went away before the body was complete
    NoStorageFolder,   // the device has no folder to receive into
    ListenFailed,      // the server could not bind its address and port
};

struct ReceiveResult {
    ReceiveErrorKind kind = ReceiveErrorKind::None;
    QString message;

    static ReceiveResult failure(ReceiveErrorKind kind, QString message) { return {kind, std::move(message)}; }
    bool ok() const { return kind == ReceiveErrorKind::None; }
    explicit operator bool() const { return ok(); }
};

// The end of one file: its answer ("OK" or "FINISHED") or why it failed.
struct FileAnswer {
    QString answer;
    ReceiveResult result;

    bool ok() const { return result.ok(); }
    explicit operator bool() const { return ok(); }
};

} // namespace ovra
