/*
 * Moves a cursor through a bounded run of bytes, for reading and for writing, and checks each
 * range before touching memory. A failure is sticky: once failed_ is set, later reads, moves,
 * writes and patches are refused too. The writer's appending methods all get their room from
 * Reserve, which advances the cursor before the bytes are filled in.
 */
#include "engine/byte_reader.h"

#include <algorithm>

namespace wf {

std::span<const std::uint8_t> ByteReader::ReadSpan(std::size_t count) {
    // The count is compared with what remains, not added to the position, so a huge count cannot
    // wrap round and pass.
    if (failed_ || count > Remaining()) {
        failed_ = true;
        return {};
    }
    std::span<const std::uint8_t> view(data_ + position_, count);
    position_ += count;
    return view;
}

bool ByteReader::ReadFixedText(std::size_t width, std::string& out) {
    const auto field = ReadSpan(width);
    if (failed_) {
        return false;
    }
    // Without a NUL the whole field is the text. The cursor has passed the full width either way:
    // "abc" in a field of 8 gives 3 characters and moves by 8.
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    out.assign(field.begin(), end);
    return true;
}

bool ByteReader::Skip(std::size_t count) {
    if (failed_ || count > Remaining()) {
        failed_ = true;
        return false;
    }
    position_ += count;
    return true;
}

bool ByteReader::Seek(std::size_t offset) {
    if (failed_ || offset > size_) {
        failed_ = true;
        return false;
    }
    position_ = offset;
    return true;
}

// Depends on the range alone, not on this reader's cursor or failed state. The slice shares the
// bytes, so they must outlive it.
ByteReader ByteReader::Slice(std::size_t offset, std::size_t count) const {
    if (!FitsWithin(size_, offset, count, 1)) {
        ByteReader failed;
        failed.failed_ = true;
        return failed;
    }
    return ByteReader(data_ + offset, count);
}

// The pointer holds only until the vector next grows, so callers fill it at once. A vector may
// already be longer than its limit; the min keeps the subtraction from wrapping, and the last test
// then refuses even a count of 0.
std::uint8_t* ByteWriter::Reserve(std::size_t count) {
    if (failed_ || count > capacity_ - std::min(capacity_, position_) || position_ > capacity_) {
        failed_ = true;
        return nullptr;
    }
    std::uint8_t* target = nullptr;
    if (growing_) {
        growing_->resize(position_ + count);
        target = growing_->data() + position_;
    } else {
        target = fixed_ + position_;
    }
    position_ += count;
    return target;
}

bool ByteWriter::WriteBytes(const void* data, std::size_t count) {
    std::uint8_t* target = Reserve(count);
    if (!target) {
        return false;
    }
    if (count != 0) {
        std::memcpy(target, data, count);
    }
    return true;
}

bool ByteWriter::WriteZeros(std::size_t count) {
    std::uint8_t* target = Reserve(count);
    if (!target) {
        return false;
    }
    std::fill_n(target, count, std::uint8_t{0});
    return true;
}

bool ByteWriter::WriteFixedText(std::string_view text, std::size_t width) {
    std::uint8_t* target = Reserve(width);
    if (!target) {
        return false;
    }
    const std::size_t copied = std::min(text.size(), width);
    std::memcpy(target, text.data(), copied);
    std::fill_n(target + copied, width - copied, std::uint8_t{0});
    return true;
}

bool ByteWriter::PatchBytes(std::size_t offset, const void* data, std::size_t count) {
    // Bounded by the cursor, not the capacity: only bytes already written can be patched. For a
    // vector, offsets count from its start, including what it held beforehand.
    if (failed_ || !FitsWithin(position_, offset, count, 1)) {
        failed_ = true;
        return false;
    }
    std::uint8_t* base = growing_ ? growing_->data() : fixed_;
    std::memcpy(base + offset, data, count);
    return true;
}

}  // namespace wf
