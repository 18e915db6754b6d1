/*
 * Compresses and expands whole buffers in memory as zlib streams, and computes CRC-32 checksums.
 * All three functions walk their input in pieces no longer than zlib's counter can hold, tracking
 * the position in a `std::size_t`. No state outlives a call: both stream functions set up their
 * own zlib stream and end it before returning a result.
 */
#include "platform/zlib_codec.h"

#include <zlib.h>

#include <algorithm>
#include <limits>

namespace wf::platform {

namespace {

// zlib counts in uInt: a larger buffer is fed in pieces.
constexpr std::size_t MaxPiece = std::numeric_limits<uInt>::max();

}  // namespace

// An empty result means failure: even empty input compresses to a few bytes of header and
// checksum.
std::vector<std::uint8_t> DeflateBytes(std::span<const std::uint8_t> bytes) {
    std::vector<std::uint8_t> out;
    z_stream stream{};
    if (deflateInit(&stream, Z_BEST_COMPRESSION) != Z_OK) {
        return out;
    }
    std::size_t fed = 0;
    std::uint8_t buffer[16384];
    int result = Z_OK;
    do {
        if (stream.avail_in == 0 && fed < bytes.size()) {
            const std::size_t piece = std::min(bytes.size() - fed, MaxPiece);
            // zlib's input pointer is not const, but deflate only reads it.
            stream.next_in = const_cast<Bytef*>(bytes.data() + fed);
            stream.avail_in = static_cast<uInt>(piece);
            fed += piece;
        }
        stream.next_out = buffer;
        stream.avail_out = sizeof(buffer);
        // Z_FINISH starts on the turn that hands over the last piece and is repeated until zlib
        // reports the stream's end. For 40000 input bytes that is every turn, each emptying up to
        // 16384 bytes of output.
        result = deflate(&stream, fed == bytes.size() ? Z_FINISH : Z_NO_FLUSH);
        out.insert(out.end(), buffer, buffer + (sizeof(buffer) - stream.avail_out));
    } while (result == Z_OK || result == Z_BUF_ERROR);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        out.clear();
    }
    return out;
}

// The output is allocated at `expectedSize` before anything is inflated, so the caller's figure
// sets the memory used, not the stream.
std::optional<std::vector<std::uint8_t>> InflateBytes(std::span<const std::uint8_t> input, std::size_t expectedSize) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out(expectedSize);
    std::size_t fed = 0;
    std::size_t written = 0;
    int result = Z_OK;
    // One byte more than expected tells a longer stream from a whole one.
    std::uint8_t spare = 0;
    bool overflowed = false;
    while (result == Z_OK) {
        if (stream.avail_in == 0) {
            // Input ran out before the stream's end. `result` is still Z_OK here, which the final
            // test turns into nullopt.
            if (fed == input.size()) {
                break;
            }
            const std::size_t piece = std::min(input.size() - fed, MaxPiece);
            stream.next_in = const_cast<Bytef*>(input.data() + fed);
            stream.avail_in = static_cast<uInt>(piece);
            fed += piece;
        }
        // Once the expected bytes are out, the stream's end and checksum may still be unread, and
        // inflate needs somewhere to write meanwhile. With `expectedSize` 5, a sixth byte lands in
        // `spare` and marks the stream as too long; a matching stream reaches Z_STREAM_END with
        // `spare` untouched.
        if (written < expectedSize) {
            const std::size_t room = std::min(expectedSize - written, MaxPiece);
            stream.next_out = out.data() + written;
            stream.avail_out = static_cast<uInt>(room);
            result = inflate(&stream, Z_NO_FLUSH);
            written += room - stream.avail_out;
        } else {
            stream.next_out = &spare;
            stream.avail_out = 1;
            result = inflate(&stream, Z_NO_FLUSH);
            if (stream.avail_out == 0) {
                overflowed = true;
                break;
            }
        }
        // No progress for want of input: the next turn feeds more, or ends
        // a truncated stream.
        if (result == Z_BUF_ERROR) {
            result = Z_OK;
        }
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END || overflowed || written != expectedSize) {
        return std::nullopt;
    }
    return out;
}

// Feeding "ab" and then "c" with the first result as `crc` gives the same value as "abc" at once.
// Empty input returns `crc` unchanged.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    uLong value = crc;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t piece = std::min(bytes.size() - done, MaxPiece);
        value = crc32(value, bytes.data() + done, static_cast<uInt>(piece));
        done += piece;
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace wf::platform
