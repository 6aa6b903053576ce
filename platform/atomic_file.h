// Writing a program's output to a path as a user names it, by what the
// path is:
//
//   - A regular file, or a path where nothing is yet: the bytes go to a
//     temporary file in the same directory, which is flushed to the disk
//     and then renamed over the destination, so that a reader sees either
//     the old contents or the new, never a part. A file that existed keeps
//     its mode (a 0444 file stays 0444) and, where the process may set
//     them, its owner and group; a new one gets 0666 less the umask, as a
//     file opened for writing would. Signals that end a program from
//     outside wait until the temporary file is gone (renamed or removed),
//     so that none can leave it behind.
//   - A symbolic link: followed to the end of its chain (a relative link
//     read against its own directory, as the system reads it), and what it
//     ends at is written as above; the link stays a link. A link that ends
//     nowhere gets its file created where it points.
//   - Anything else that exists (a character device such as /dev/null or a
//     terminal, a FIFO, standard output through /dev/stdout): it cannot be
//     replaced, so it is opened and written directly, and it stays what it
//     is. A FIFO is opened without waiting: with no reader the write fails
//     at once ("a FIFO with no reader") instead of waiting for one that
//     may never come. Once open, a write waits as any write to a pipe or a
//     terminal does, until the reader takes the bytes.
//
// Every failure leaves the destination as it was (a device may have taken
// part of the bytes: what a device did with them cannot be undone), no
// temporary file, and the reason in `error`: the system's ("Permission
// denied", "No space left on device", "Broken pipe") or a short sentence;
// the caller names the path. A reader that goes away is such a failure,
// not a SIGPIPE that ends the program.
#ifndef FILTERCALC_PLATFORM_ATOMIC_FILE_H_
#define FILTERCALC_PLATFORM_ATOMIC_FILE_H_

#include <string>
#include <string_view>

namespace filtercalc {

// Writes `contents` to `path` as above; false, with `error`, when it cannot.
// The umask is read by setting it, and the signals are held back (and a
// SIGPIPE of the write is taken back) for the calling thread only, so call
// this from one thread at a time, in a program whose other threads block
// those signals or have ended.
bool writeFileAtomically(const std::string& path, std::string_view contents, std::string& error);

}  // namespace filtercalc

#endif  // FILTERCALC_PLATFORM_ATOMIC_FILE_H_
