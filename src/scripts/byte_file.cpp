/*
 * Wraps one stdio stream whose handle is null while nothing is open. A failed write stays
 * remembered until the next successful or failed Open, so Close answers for the whole file and not
 * just for the last write.
 */
#include "scripts/byte_file.h"

namespace wf {

ByteFile::~ByteFile() {
    Close();
}

bool ByteFile::Open(const std::filesystem::path& path, Mode mode) {
    Close();
    file_ = std::fopen(path.c_str(), mode == Mode::Read ? "rb" : "wb");
    writeFailed_ = false;
    return file_ != nullptr;
}

bool ByteFile::ReadByte(char& byte) {
    if (file_ == nullptr) {
        return false;
    }
    const int value = std::fgetc(file_);
    // Tested as an int before narrowing: byte 0xFF would otherwise pass for EOF where char is
    // signed.
    if (value == EOF) {
        return false;
    }
    byte = static_cast<char>(value);
    return true;
}

bool ByteFile::Write(std::string_view bytes) {
    if (file_ == nullptr) {
        return false;
    }
    if (bytes.empty()) {
        return true;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size();
    writeFailed_ = writeFailed_ || !written;
    return written;
}

bool ByteFile::Close() {
    if (file_ == nullptr) {
        return false;
    }
    const bool flushed = std::fflush(file_) == 0;
    // Runs even when the flush failed, so the stream is released either way.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return flushed && closed && !writeFailed_;
}

}  // namespace wf
