#pragma once
// A file read one byte at a time and written in whole texts: what the script
// source reader, the compiled-script writer and the text helpers use.
//
// Write failures are remembered: Close answers false when any write (or the
// final flush) failed, so a caller can tell that a file was not written.
#include <cstdio>
#include <filesystem>
#include <string_view>

namespace wf {

class ByteFile {
public:
    enum class Mode { Read, Create };

    ByteFile() = default;
    ~ByteFile();
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;

    // Opens the file for reading, or creates it (replacing an existing one)
    // for writing. False when it cannot be opened; a file still open is
    // closed first.
    bool Open(const std::filesystem::path& path, Mode mode);
    bool IsOpen() const { return file_ != nullptr; }
    // Reads one byte; false at the end of the file, on an error or when no
    // file is open.
    bool ReadByte(char& byte);
    // Writes the bytes with one write call; false when not all were written.
    bool Write(std::string_view bytes);
    // Closes the file: false when it was not open or when a write or the
    // flush failed.
    bool Close();

private:
    std::FILE* file_ = nullptr;
    bool writeFailed_ = false;
};

}  // namespace wf
