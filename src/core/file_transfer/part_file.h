#pragma once

#include <QString>

#include <utility>

namespace ovra::part_file {

// A received body is written to a hidden temporary file beside its final place and renamed into
// place when complete. Its name is short (so a final name of any length the file system takes
// can be received), random and created exclusively (so nothing already there is ever truncated).
inline constexpr const char* kPrefix = ".ovrapart-";
inline constexpr int kRandomLength = 12;
// Bounded: a clash of 12 random characters is already unlikely.
inline constexpr int kCreateAttempts = 16;

// An open part file: its path and its descriptor, closed (and its lock released) when this goes.
class PartFile {
public:
    PartFile() = default;
    PartFile(QString path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    PartFile(PartFile&& other) noexcept : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1)) {}
    PartFile& operator=(PartFile&& other) noexcept
    {
        if (this != &other) {
            close();
            m_path = std::move(other.m_path);
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    ~PartFile() { close(); }

    bool isOpen() const { return m_fd >= 0; }
    int handle() const { return m_fd; }
    const QString& path() const { return m_path; }
    void close();
    // Removes the file by its name; the descriptor stays open.
    void remove() const;

private:
    QString m_path;
    int m_fd = -1;
};

// True for names of the temporary-file shape: the prefix and kRandomLength letters or digits.
bool isPartFileName(const QString& name);

// Creates a new temporary file in folder, open for writing and locked against the start-up
// sweep of another receiver.
// Not open when none can be made, with the reason in *error.
PartFile create(const QString& folder, QString* error);

// Removes part files of our naming that no running receiver holds (left by a killed one).
// Returns how many were removed.
int removeStale(const QString& folder);

} // namespace ovra::part_file
