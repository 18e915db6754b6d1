#pragma once

// The text tokens: named values that texts refer to, such as the name of the
// character being spoken to or the day of the month.
//
// A text names a token as `<KEY>`: a `<`, 1 to MaxTokenKeyLength letters,
// digits or underscores, and a `>`. Filling a text replaces every token whose
// key is in the map by its value (also an empty one). A token whose key was
// never set is kept as written, so a missing value shows in the text instead
// of silently leaving a gap; anything else in angle brackets ("a < b",
// "<two words>", an unterminated "<") is plain text. Keys are compared
// exactly, letter case included. Filling is a single pass: a value that
// itself holds a token is copied as it is and never expanded again, so values
// cannot recurse; and a token whose value would take the values added to one
// text above MaxAddedBytesPerText is kept as written (later tokens are still
// filled while their values fit).
//
// Only ASCII bytes take part in a token, and `<` (0x3C) and `>` (0x3E) are
// never the second byte of a double-byte character (in the code pages 932,
// 936, 949 and 950 second bytes start at 0x40), so texts in a double-byte
// code page are filled correctly without decoding them. A lead byte ends a
// key, so a double-byte character between the brackets is not a token.
//
// Thread safety: the drawing thread fills texts while the game thread sets
// tokens, so every operation takes the map's lock. ValueAt answers a
// ValueRef, which holds the lock for as long as it exists: use it within one
// expression (`tokens.ValueAt("DAY") = "3";`). The lock is recursive, so the
// thread that holds a ValueRef may still fill texts.

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace wf {

class StringMap {
public:
    static constexpr std::size_t MaxTokenKeyLength = 64;
    static constexpr std::size_t MaxAddedBytesPerText = 1024 * 1024;

    // The value of one token, reached under the map's lock.
    class ValueRef {
    public:
        ValueRef(const ValueRef&) = delete;
        ValueRef& operator=(const ValueRef&) = delete;

        ValueRef& operator=(std::string_view value) {
            *value_ = value;
            return *this;
        }
        ValueRef& operator+=(std::string_view value) {
            *value_ += value;
            return *this;
        }
        std::string Get() const { return *value_; }
        operator std::string() const { return *value_; }

    private:
        friend class StringMap;
        ValueRef(std::recursive_mutex& mutex, std::string& value) : lock_(mutex), value_(&value) {}

        std::unique_lock<std::recursive_mutex> lock_;
        std::string* value_;
    };

    // The value of the token `key`, created empty when missing.
    ValueRef ValueAt(std::string_view key);

    // Copies the value of `key` into `out`; false (and `out` empty) when the
    // token was never set.
    bool Lookup(std::string_view key, std::string& out) const;
    std::size_t GetCount() const;

    // `text` with its tokens filled in.
    std::string Fill(std::string_view text) const;

private:
    mutable std::recursive_mutex mutex_;
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace wf
