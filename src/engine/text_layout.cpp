#include "engine/text_layout.h"

#include <algorithm>
#include <vector>

#include "engine/double_byte_text.h"
#include "engine/font.h"
#include "engine/text_characters.h"

namespace wf {

namespace {

constexpr std::uint16_t LineFeed = 10;

struct LineEnd {
    std::size_t end = 0;   // one past the last byte of the line
    std::size_t next = 0;  // where the next line starts
};

class LineBreaker {
public:
    LineBreaker(const FontFace* face, std::string_view text, std::int32_t width, bool wordWrap,
                bool hardBreaks, std::int32_t target)
        : face_(face),
          text_(text),
          width_(width),
          wordWrap_(wordWrap),
          hardBreaks_(hardBreaks),
          target_(target),
          doubleByte_(IsDoubleByteText()) {}

    // The line that starts at `start` (start < text size).
    LineEnd Next(std::size_t start) const {
        std::int32_t width = 0;          // advances from start up to the character in hand
        std::size_t contentEnd = start;  // end of the last character that is no blank
        std::int32_t contentWidth = 0;   // its width
        Candidate candidate;
        bool afterDoubleByte = false;

        for (std::size_t i = start; i < text_.size();) {
            const TextCharacter character = ReadCharacterAt(text_, i, doubleByte_);
            if (character.code == LineFeed && hardBreaks_) {
                return End(candidate, wordWrap_ ? contentEnd : i, wordWrap_ ? contentWidth : width, i + 1);
            }
            const bool blank = IsBlank(character.code);
            const std::int32_t advance = Advance(character.code);

            if (wordWrap_ && blank) {
                // A break before a run of blanks; the blanks may hang past the width.
                if (Record(candidate, contentEnd, contentWidth, i, true, start)) {
                    return Take(candidate);
                }
                width += advance;
                i += character.length;
                afterDoubleByte = false;
                continue;
            }
            const bool breakHere = !wordWrap_ || character.length == 2 || afterDoubleByte;
            if (breakHere && i > start) {
                const std::size_t end = wordWrap_ ? contentEnd : i;
                const std::int32_t endWidth = wordWrap_ ? contentWidth : width;
                if (Record(candidate, end, endWidth, i, false, start)) {
                    return Take(candidate);
                }
            }
            if (i > start && width + advance > width_) {
                if (candidate.valid) {
                    return Take(candidate);
                }
                return {i, i};  // a word wider than the line breaks where it must
            }
            width += advance;
            i += character.length;
            contentEnd = i;
            contentWidth = width;
            afterDoubleByte = character.length == 2;
        }
        return End(candidate, wordWrap_ ? contentEnd : text_.size(), wordWrap_ ? contentWidth : width,
                   text_.size());
    }

private:
    struct Candidate {
        bool valid = false;
        std::size_t end = 0;
        std::size_t next = 0;
        bool skipBlanks = false;
        std::int32_t width = 0;
    };

    static bool IsBlank(std::uint16_t code) { return code == ' ' || code == '\t' || code == LineFeed; }

    std::int32_t Advance(std::uint16_t code) const { return face_ ? face_->AdvanceOf(code) : 0; }

    // Notes a place to break; true when the line should end at once (it
    // reaches the target width), at the candidate then kept.
    bool Record(Candidate& candidate, std::size_t end, std::int32_t endWidth, std::size_t next,
                bool skipBlanks, std::size_t start) const {
        if (end <= start) {
            return false;  // no empty line before leading blanks
        }
        if (endWidth > width_ && candidate.valid) {
            return false;  // past the width: the earlier break stays
        }
        const Candidate fresh{true, end, next, skipBlanks, endWidth};
        if (target_ > 0 && endWidth >= target_ && endWidth <= width_) {
            // The line reaches the target here: end it at whichever of this
            // break and the one before comes closer to the target.
            if (!EarlierIsCloser(candidate, endWidth)) {
                candidate = fresh;
            }
            return true;
        }
        candidate = fresh;
        return false;
    }

    // True when ending at the earlier break comes closer to the target than
    // ending at a place of `endWidth`, which reaches the target.
    bool EarlierIsCloser(const Candidate& candidate, std::int32_t endWidth) const {
        return candidate.valid && candidate.width < target_ && target_ - candidate.width < endWidth - target_;
    }

    // The line that ends where it must (a hard break or the end of the text)
    // at `end`: with a target it reaches, the break before may be closer.
    LineEnd End(const Candidate& candidate, std::size_t end, std::int32_t endWidth, std::size_t next) const {
        if (target_ > 0 && endWidth >= target_ && EarlierIsCloser(candidate, endWidth)) {
            return Take(candidate);
        }
        return {end, next};
    }

    LineEnd Take(const Candidate& candidate) const {
        std::size_t next = candidate.next;
        if (candidate.skipBlanks) {
            while (next < text_.size()) {
                const TextCharacter character = ReadCharacterAt(text_, next, doubleByte_);
                if (!IsBlank(character.code) || (character.code == LineFeed && hardBreaks_)) {
                    break;
                }
                next += character.length;
            }
        }
        return {candidate.end, next};
    }

    const FontFace* face_;
    std::string_view text_;
    std::int32_t width_;
    bool wordWrap_;
    bool hardBreaks_;
    std::int32_t target_;
    bool doubleByte_;
};

// The characters of a text in order, as (position, length) pairs.
std::vector<TextCharacter> SplitCharacters(std::string_view text, std::vector<std::size_t>& positions) {
    const bool doubleByte = IsDoubleByteText();
    std::vector<TextCharacter> characters;
    positions.clear();
    for (std::size_t position = 0; position < text.size();) {
        const TextCharacter character = ReadCharacterAt(text, position, doubleByte);
        characters.push_back(character);
        positions.push_back(position);
        position += character.length;
    }
    return characters;
}

}  // namespace

int WrapText(const Font& font, std::string_view text, std::int32_t width, std::int32_t maxLines,
             std::span<std::string> lines, std::size_t start, int wordWrap, int hardBreaks,
             std::int32_t targetWidth) {
    for (std::string& line : lines) {
        line.clear();
    }
    const std::size_t limit = maxLines > 0 ? std::min<std::size_t>(maxLines, lines.size()) : 0;
    if (limit == 0 || start >= text.size()) {
        return 0;
    }
    const std::int32_t target = targetWidth > 0 && targetWidth < NoTargetWidth ? targetWidth : 0;
    const LineBreaker breaker(font.GetFace(), text, width, wordWrap != 0, hardBreaks != 0, target);

    std::size_t position = start;
    std::size_t count = 0;
    while (position < text.size() && count < limit) {
        const LineEnd line = breaker.Next(position);
        if (count + 1 == limit && line.next < text.size()) {
            lines[count++].assign(text.substr(position));
            break;
        }
        lines[count++].assign(text.substr(position, line.end - position));
        position = line.next;
    }
    return static_cast<int>(count);
}

void PrepareDisplayText(std::string& text) {
    const bool doubleByte = IsDoubleByteText();
    std::string out;
    out.reserve(text.size());
    for (std::size_t position = 0; position < text.size();) {
        const TextCharacter character = ReadCharacterAt(text, position, doubleByte);
        if (character.length == 2) {
            out.append(text, position, 2);
        } else if (character.code == '\r') {
            out.push_back('\n');
            if (position + 1 < text.size() && text[position + 1] == '\n') {
                ++position;
            }
        } else if (character.code == '\t') {
            out.push_back(' ');
        } else {
            out.push_back(static_cast<char>(character.code));
        }
        position += character.length;
    }
    text.swap(out);
}

void CleanDisplayText(std::string& text) {
    const bool doubleByte = IsDoubleByteText();
    std::string out;
    out.reserve(text.size());
    std::size_t keep = 0;  // the length up to the last character that is neither blank nor line feed
    for (std::size_t position = 0; position < text.size();) {
        const TextCharacter character = ReadCharacterAt(text, position, doubleByte);
        position += character.length;
        if (character.length == 1 && character.code < 32 && character.code != LineFeed) {
            continue;
        }
        out.append(text, position - character.length, character.length);
        if (character.length == 2 || (character.code != ' ' && character.code != LineFeed)) {
            keep = out.size();
        }
    }
    out.resize(keep);
    text.swap(out);
}

std::int32_t FindFirstOfChars(std::string_view text, std::string_view characters, std::int32_t start) {
    const bool doubleByte = IsDoubleByteText();
    const std::size_t from = start > 0 ? static_cast<std::size_t>(start) : 0;
    for (std::size_t position = 0; position < text.size();) {
        const TextCharacter character = ReadCharacterAt(text, position, doubleByte);
        if (position >= from && character.length == 1 &&
            characters.find(static_cast<char>(character.code)) != std::string_view::npos) {
            return static_cast<std::int32_t>(position);
        }
        position += character.length;
    }
    return -1;
}

std::int32_t FindCharFrom(std::string_view text, char character, std::int32_t start) {
    return FindFirstOfChars(text, std::string_view(&character, 1), start);
}

void ReverseText(std::string& text) {
    std::vector<std::size_t> positions;
    const std::vector<TextCharacter> characters = SplitCharacters(text, positions);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = characters.size(); i-- > 0;) {
        out.append(text, positions[i], characters[i].length);
    }
    text.swap(out);
}

}  // namespace wf
