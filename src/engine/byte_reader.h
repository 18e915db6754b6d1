#pragma once

// Bounded little-endian reading and writing of outside input.
//
// Every reader of bytes that come from outside the program (resource files,
// saved games, packets) goes through ByteReader: it keeps a cursor and the
// bytes left, and a read past the end fails and leaves the reader failed, so a
// sequence of reads can be checked once at the end. ByteWriter is the mirror:
// a write that does not fit is refused and leaves the writer failed.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace wf {

static_assert(std::endian::native == std::endian::little,
              "file and packet layouts are read in place and assume a little-endian host");

// True when `count` records of `recordSize` bytes starting at `offset` lie
// within an image of `imageSize` bytes; safe against overflow of the product.
constexpr bool FitsWithin(std::uint64_t imageSize, std::uint64_t offset, std::uint64_t count,
                          std::uint64_t recordSize) {
    if (offset > imageSize) {
        return false;
    }
    if (recordSize != 0 && count > (imageSize - offset) / recordSize) {
        return false;
    }
    return true;
}

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const void* data, std::size_t size)
        : data_(static_cast<const std::uint8_t*>(data)), size_(data ? size : 0) {}
    explicit ByteReader(std::span<const std::uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

    std::size_t Size() const { return size_; }
    std::size_t Position() const { return position_; }
    std::size_t Remaining() const { return size_ - position_; }
    bool Failed() const { return failed_; }
    bool AtEnd() const { return position_ == size_; }
    const std::uint8_t* Data() const { return data_; }

    bool ReadU8(std::uint8_t& out) { return ReadValue(out); }
    bool ReadS8(std::int8_t& out) { return ReadValue(out); }
    bool ReadU16(std::uint16_t& out) { return ReadValue(out); }
    bool ReadS16(std::int16_t& out) { return ReadValue(out); }
    bool ReadU32(std::uint32_t& out) { return ReadValue(out); }
    bool ReadS32(std::int32_t& out) { return ReadValue(out); }
    bool ReadU64(std::uint64_t& out) { return ReadValue(out); }
    bool ReadS64(std::int64_t& out) { return ReadValue(out); }

    // Reads a trivially copyable record (a packed struct of the file layout).
    template <typename Record>
    bool ReadRecord(Record& out) {
        static_assert(std::is_trivially_copyable_v<Record>);
        return ReadBytes(&out, sizeof(Record));
    }

    // Copies `count` bytes; on failure `out` is left untouched.
    bool ReadBytes(void* out, std::size_t count) {
        if (failed_ || count > size_ - position_) {
            failed_ = true;
            return false;
        }
        if (count != 0) {
            std::memcpy(out, data_ + position_, count);
        }
        position_ += count;
        return true;
    }

    // A view of the next `count` bytes, or an empty span (and the reader failed).
    std::span<const std::uint8_t> ReadSpan(std::size_t count);

    // A fixed-size text field: `width` bytes, ending at the first NUL.
    bool ReadFixedText(std::size_t width, std::string& out);

    bool Skip(std::size_t count);
    // Moves the cursor to an absolute offset; an offset past the end fails.
    bool Seek(std::size_t offset);

    // A reader over `count` bytes at absolute `offset`; a failed reader when
    // the range does not lie within these bytes. The cursor does not move.
    ByteReader Slice(std::size_t offset, std::size_t count) const;

private:
    template <typename Value>
    bool ReadValue(Value& out) {
        return ReadBytes(&out, sizeof(Value));
    }

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t position_ = 0;
    bool failed_ = false;
};

class ByteWriter {
public:
    // Writes into a fixed buffer of `capacity` bytes.
    ByteWriter(void* buffer, std::size_t capacity)
        : fixed_(static_cast<std::uint8_t*>(buffer)), capacity_(buffer ? capacity : 0) {}
    explicit ByteWriter(std::span<std::uint8_t> buffer) : ByteWriter(buffer.data(), buffer.size()) {}
    // Appends to `out`, which may grow to at most `limit` bytes in all.
    explicit ByteWriter(std::vector<std::uint8_t>& out,
                        std::size_t limit = std::numeric_limits<std::size_t>::max())
        : growing_(&out), capacity_(limit), position_(out.size()) {}

    std::size_t Position() const { return position_; }
    bool Failed() const { return failed_; }

    bool WriteU8(std::uint8_t value) { return WriteValue(value); }
    bool WriteS8(std::int8_t value) { return WriteValue(value); }
    bool WriteU16(std::uint16_t value) { return WriteValue(value); }
    bool WriteS16(std::int16_t value) { return WriteValue(value); }
    bool WriteU32(std::uint32_t value) { return WriteValue(value); }
    bool WriteS32(std::int32_t value) { return WriteValue(value); }
    bool WriteU64(std::uint64_t value) { return WriteValue(value); }
    bool WriteS64(std::int64_t value) { return WriteValue(value); }

    template <typename Record>
    bool WriteRecord(const Record& record) {
        static_assert(std::is_trivially_copyable_v<Record>);
        return WriteBytes(&record, sizeof(Record));
    }

    bool WriteBytes(const void* data, std::size_t count);
    bool WriteZeros(std::size_t count);
    // A fixed-size text field: the text cut to `width` bytes, padded with NULs.
    bool WriteFixedText(std::string_view text, std::size_t width);

    // Overwrites bytes already written (offsets recorded earlier and patched later).
    bool PatchBytes(std::size_t offset, const void* data, std::size_t count);
    bool PatchU32(std::size_t offset, std::uint32_t value) {
        return PatchBytes(offset, &value, sizeof value);
    }

private:
    template <typename Value>
    bool WriteValue(Value value) {
        return WriteBytes(&value, sizeof(Value));
    }
    std::uint8_t* Reserve(std::size_t count);

    std::uint8_t* fixed_ = nullptr;
    std::vector<std::uint8_t>* growing_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t position_ = 0;
    bool failed_ = false;
};

}  // namespace wf
