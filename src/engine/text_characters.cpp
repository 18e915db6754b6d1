/*
 * Reads one character, fetching the double-byte flag anew on every call.
 */
#include "engine/text_characters.h"

#include "engine/double_byte_text.h"

namespace wf {

TextCharacter ReadCharacterAt(std::string_view text, std::size_t position) {
    return ReadCharacterAt(text, position, IsDoubleByteText());
}

}  // namespace wf
