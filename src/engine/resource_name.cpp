/*
 * Packs text into a fixed eight-byte field and compares it either byte for byte or through an
 * upper-cased 64-bit key. Both text constructors go through Assign, which sets up the NUL padding.
 * EqualsText and EqualsString first build a temporary name, so both sides are cut and folded alike
 * before their keys meet.
 */
#include "engine/resource_name.h"

#include <cstring>

#include "platform/ascii_case.h"

namespace wf {

ResourceName::ResourceName(const char* text) {
    if (text) {
        // strnlen looks at no more than eight bytes, so the text may be an unterminated record
        // field.
        Assign(std::string_view(text, strnlen(text, Length)));
    }
}

ResourceName::ResourceName(const std::string& text) {
    Assign(text);
}

void ResourceName::Assign(std::string_view text) {
    // Clearing first leaves no tail of a longer old name, which operator== would count as a
    // difference.
    std::memset(bytes_, 0, Length);
    for (std::size_t i = 0; i < Length && i < text.size() && text[i] != '\0'; ++i) {
        bytes_[i] = text[i];
    }
}

bool operator==(const ResourceName& a, const ResourceName& b) {
    return std::memcmp(a.bytes_, b.bytes_, ResourceName::Length) == 0;
}

bool ResourceName::EqualsText(const char* text) const {
    return ResourceName(text).GetLookupKey() == GetLookupKey();
}

bool ResourceName::EqualsString(const std::string& text) const {
    return ResourceName(text).GetLookupKey() == GetLookupKey();
}

std::string_view ResourceName::View() const {
    return std::string_view(bytes_, strnlen(bytes_, Length));
}

std::string ResourceName::ToString() const {
    return std::string(View());
}

ResourceName ResourceName::ToUpper() const {
    ResourceName upper = *this;
    for (char& c : upper.bytes_) {
        c = platform::ToUpperAscii(c);
    }
    return upper;
}

std::uint64_t ResourceName::GetLookupKey() const {
    // Built from the characters before the first NUL only, so that a name
    // copied raw from a record with stray bytes after its end still finds
    // its resource.
    char upper[Length] = {};
    const std::string_view view = View();
    for (std::size_t i = 0; i < view.size(); ++i) {
        upper[i] = platform::ToUpperAscii(view[i]);
    }
    std::uint64_t key;
    std::memcpy(&key, upper, sizeof key);
    return key;
}

}  // namespace wf
