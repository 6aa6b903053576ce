#include "table/table_numbers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

// Beyond this magnitude an order is out of the 32-bit range whatever digits
// follow; the sum stops growing there, so any count of digits is read.
constexpr std::uint64_t kOrderMagnitudeCap = std::uint64_t{1} << 32;

}  // namespace

TableNumbers::~TableNumbers() {
  if (stream_ != nullptr) {
    std::fclose(stream_);  // closes fd_ as well
  } else if (fd_ >= 0) {
    close(fd_);
  }
}

bool TableNumbers::open(const char* path) {
  // Non-blocking until fstat has shown a regular file: opening a FIFO would
  // otherwise wait for a writer.
  fd_ = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd_ < 0) return false;
  struct stat info {};
  const int flags = fcntl(fd_, F_GETFL);
  if (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

// Moves the unread bytes to the front of the block and reads the file's
// next bytes after them. False when nothing more came: the end of the file
// (seen once, then for good, as the stream's indicator) or a read error.
bool TableNumbers::refill() {
  if (endSeen_ || readError_) return false;
  const std::size_t kept = static_cast<std::size_t>(end_ - next_);
  blockOffset_ += next_ - block_;
  std::memmove(block_, next_, kept);
  next_ = block_;
  end_ = block_ + kept;
  block_[kept] = kEndMark;
  for (;;) {
    const ssize_t got = pread(fd_, block_ + kept, kBlockSize - kept, blockOffset_ + kept);
    if (got > 0) {
      const std::size_t filled = kept + static_cast<std::size_t>(got);
      block_[filled] = kEndMark;
      end_ = block_ + filled;
      return true;
    }
    if (got == 0) {
      endSeen_ = true;
      return false;
    }
    if (errno != EINTR) {
      readError_ = true;
      return false;
    }
  }
}

// Skips white space; false when the file ended (or failed) before any
// other byte.
bool TableNumbers::skipSpace() {
  for (;;) {
    while (next_ < end_ && isSpace(*next_)) ++next_;
    if (next_ < end_) return true;
    if (!refill()) return false;
  }
}

TableRead TableNumbers::failedRead() const {
  return readError_ ? TableRead::kDamaged : TableRead::kEnd;
}

// A token that the block does not show whole, or that is no plain decimal
// number, or nothing but white space up to the end of the block.
TableRead TableNumbers::readRealAtBlockEdge(float& value) {
  if (!skipSpace()) return failedRead();
  for (;;) {
    float read = 0.0f;
    const auto [after, error] = std::from_chars(next_, end_, read);
    const bool plain = error == std::errc{} && startsPlainDecimal(next_);
    if (plain && (after < end_ ? isSpace(*after) : endSeen_)) {
      next_ = after;
      if (!std::isfinite(read)) return TableRead::kDamaged;
      value = read;
      return TableRead::kNumber;
    }
    // A token that runs to the end of the block may go on in the file: read
    // on and look at it whole, unless it fills the block.
    const char* space = next_;
    while (space < end_ && !isSpace(*space)) ++space;
    if (space < end_ || endSeen_ || (next_ == block_ && end_ == block_ + kBlockSize)) break;
    if (!refill() && readError_) return TableRead::kDamaged;
  }
  return readRealFromStream(value);
}

// The stream reads the token, from where the blocks have come to; the
// blocks then go on where the stream stopped.
TableRead TableNumbers::readRealFromStream(float& value) {
  if (stream_ == nullptr) {
    stream_ = fdopen(fd_, "r");
    if (stream_ == nullptr) return TableRead::kDamaged;
  }
  const off_t at = blockOffset_ + (next_ - block_);
  if (fseeko(stream_, at, SEEK_SET) != 0) return TableRead::kDamaged;
  float read = 0.0f;
  const int converted = std::fscanf(stream_, "%f", &read);
  if (converted != 1) {
    return converted == EOF && !std::ferror(stream_) ? TableRead::kEnd : TableRead::kDamaged;
  }
  const off_t stopped = ftello(stream_);
  if (stopped < 0) return TableRead::kDamaged;
  blockOffset_ = stopped;
  next_ = end_ = block_;
  block_[0] = kEndMark;
  endSeen_ = std::feof(stream_) != 0;
  if (!std::isfinite(read)) return TableRead::kDamaged;
  value = read;
  return TableRead::kNumber;
}

TableRead TableNumbers::readOrder(std::int32_t& value) {
  if (!skipSpace()) return failedRead();
  const bool negative = *next_ == '-';
  if (negative || *next_ == '+') ++next_;
  std::uint64_t magnitude = 0;
  bool digits = false;
  for (;;) {
    if (next_ == end_ && !refill()) {
      if (readError_) return TableRead::kDamaged;
      break;
    }
    if (!isDigit(*next_)) break;
    digits = true;
    if (magnitude < kOrderMagnitudeCap) magnitude = magnitude * 10 + (*next_ - '0');
    ++next_;
  }
  if (!digits) return TableRead::kDamaged;
  const std::uint64_t limit = negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  if (magnitude > limit) return TableRead::kDamaged;
  value = negative ? static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude))
                   : static_cast<std::int32_t>(magnitude);
  return TableRead::kNumber;
}
