#pragma once

#include "warningsink.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace files {

// How bytes reach a descriptor: ::write, or a stand-in of a test's.
using WriteFunction = ssize_t (*)(int fd, const void* data, std::size_t size);

// All of `bytes` into the open descriptor `fd`, through as many writes as
// it takes: a write may take only part of them, be interrupted by a signal
// before it takes any, or find a descriptor that does not block full for
// now (it then waits until it can take more). 0, or the errno that stopped
// it (the disk full, a file too large, a pipe closed).
int writeAll(int fd, std::string_view bytes, WriteFunction write);

// Throws WriteError, naming the cause, if nothing could be written to `path`
// as writeBytes() would write it: its folder missing, not a folder or not
// ours to write in, `path` itself a folder, a link that is not followed
// (followlinks.h), or a file we may not write, which is not replaced. Asked
// before any work, so that a long render does not end in a failure it
// could have told at once; it then clears the folder of the new copies
// that writers killed before their end left there (stalecopies.h).
void checkWritable(const std::string& path);

class NewCopy;

// A file written piece by piece as writeBytes() (below) writes one
// whole: standard output for "-"; a pipe, a device or a file that is one
// of our standard descriptors written into as it stands; any other file
// written as a new copy beside the file its links lead to, which takes
// that one's place only at commit() and is removed if the file is dropped
// before. What the new copy could not keep of that file is told to `warn`
// (warningsink.h). Each call throws WriteError.
class StreamedFile {
public:
    // Where the folder is not ours to write in but the file is, it can only
    // be written in place: its bytes are then held back until commit(), or
    // that is refused.
    enum class InPlace { HeldBack, Refused };

    StreamedFile(const std::string& path, InPlace whenStuck, const WarningSink& warn = {});
    ~StreamedFile();
    StreamedFile(const StreamedFile&) = delete;
    StreamedFile& operator=(const StreamedFile&) = delete;

    void write(std::string_view bytes);
    // Puts the file in place; beforeCommit() is called first, its last
    // chance to call the writing off, where a file is put in place.
    void commit(const std::function<void()>& beforeCommit = {});

    // Hands the disk the bytes written since the last call, and waits until
    // those handed some calls before (96 MiB back) are on it: a long file's
    // dirty pages stay few, and commit()'s fsync finds little left to
    // write. Only in a new copy of ours, a regular file; elsewhere it does
    // nothing.
    void startWriteback();

    // Whether written bytes can be gone back over, as a container that
    // writes its index last needs: only in a new copy of ours, not in a
    // pipe, a device or a file written in place.
    bool seekable() const;
    // Moves where the next bytes go, as lseek() does, and gives the new
    // place. Only where seekable(). Throws WriteError.
    std::int64_t seek(std::int64_t offset, int whence);

private:
    std::string m_path;
    std::string m_target; // `m_path` with its links followed: the file replaced
    int m_fd = -1;
    bool m_owned = false; // a descriptor of ours to close
    std::unique_ptr<NewCopy> m_copy;
    bool m_heldBack = false;
    std::string m_held;
    off_t m_handedFrom = 0; // startWriteback()'s bytes handed but not yet waited for
    off_t m_handedTo = 0;
};

// Writes `bytes` to `path`, the bytes of a file's name, or to standard
// output for "-". A regular file (or a new one) is written beside it and
// renamed over it only when complete, so a failure leaves it as it was and
// nothing else behind. Anything else that exists there (a pipe, a device)
// is written into directly, never replaced. beforeCommit(), if given, is
// called once the new file is complete, before it is put in place: what it
// throws leaves the old file as it was and comes out here. A new copy
// keeps the old file's mode (but no set-ID or sticky bit), its owner and
// group where it may, its ACL and extended attributes; what it cannot keep
// is told to `warn`. Throws WriteError.
void writeBytes(std::string_view bytes, const std::string& path, const std::function<void()>& beforeCommit,
                const WarningSink& warn = {});

} // namespace files
