// The item's header accessors and the sounds of its kind.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "items/item_instance.h"

namespace wf {

namespace {

// The ground picture of an item whose header names none.
constexpr std::string_view DefaultGroundPicture = "GROUNDIT";

// The sound pairs by item type: the first and the second sound.
struct SoundPair {
    std::string_view first;
    std::string_view second;
};
constexpr SoundPair PairA{"ITMSNDA1", "ITMSNDA2"};
constexpr SoundPair PairB{"ITMSNDB1", "ITMSNDB2"};
constexpr SoundPair PairC{"ITMSNDC1", "ITMSNDC2"};
constexpr SoundPair PairD{"ITMSNDD1", "ITMSNDD2"};
constexpr SoundPair PairE{"ITMSNDE1", "ITMSNDE2"};
constexpr SoundPair PairF{"ITMSNDF1", "ITMSNDF2"};
constexpr SoundPair PairG{"ITMSNDG1", "ITMSNDG2"};
// The one sound of type 9.
constexpr std::string_view SingleSound = "ITMSNDS1";

// What LoadSounds does for a type: bind a pair, bind one sound, clear the
// kind, or leave everything as it is.
enum class SoundAction { Pair, Single, Clear, Keep };
struct SoundChoice {
    SoundAction action;
    // Set for SoundAction::Pair alone and null for the other actions, so read it only after
    // testing action. It points at one of the constants above, which live as long as the program.
    const SoundPair* pair;
};

SoundChoice SoundChoiceFor(std::uint16_t type) {
    switch (type) {
        case 5:
        case 15:
            return {SoundAction::Pair, &PairA};
        case 9:
            return {SoundAction::Single, nullptr};
        case 14:
        case 18:
        case 24:
            return {SoundAction::Pair, &PairB};
        case 16:
        case 17:
        case 19:
        case 21:
        case 25:
        case 28:
            return {SoundAction::Pair, &PairC};
        case 20:
        case 26:
        case 30:
            return {SoundAction::Pair, &PairD};
        case 22:
        case 23:
            return {SoundAction::Pair, &PairE};
        case 27:
        case 31:
            return {SoundAction::Pair, &PairF};
        case 29:
            return {SoundAction::Pair, &PairG};
        case 13:
        case 32:
        case 33:
        case 34:
        case 35:
            return {SoundAction::Keep, nullptr};
        default:
            // Types without a case split at 36: type 36 and low ones such as 0 or 8 clear the
            // sound kind, while 37 and above keep whatever is set.
            return {type > 36 ? SoundAction::Keep : SoundAction::Clear, nullptr};
    }
}

ResourceName NameOf(std::string_view text) {
    return ResourceName(std::string(text));
}

}  // namespace

// Every typed header read goes through here, so an accessor needs no check of its own: a missing
// header, or a field that would run past its end, gives the neutral value. With a 100-byte header,
// a 4-byte field at offset 96 is read, but one at 97 is not.
template <typename Value>
Value ItemInstance::HeaderField(std::size_t offset, Value neutral) const {
    if (!headerValid_ || offset + sizeof(Value) > header_.size()) {
        return neutral;
    }
    Value value{};
    // Copying the bytes avoids a misaligned read, as a field's offset need not suit the alignment
    // of its type.
    std::memcpy(&value, header_.data() + offset, sizeof value);
    return value;
}

ResourceName ItemInstance::HeaderName(std::size_t offset) const {
    if (!headerValid_ || offset + ResourceName::Length > header_.size()) {
        return ResourceName();
    }
    // The length is passed explicitly because a name that fills its whole field has no terminating
    // zero to stop at.
    return ResourceName(
        std::string(reinterpret_cast<const char*>(header_.data() + offset), ResourceName::Length));
}

// The identified state alone picks the field; unlike GetDescriptionRef, there is no fallback from
// the identified text to the other one.
std::uint32_t ItemInstance::GetNameRef() const {
    return HeaderField<std::uint32_t>(
        IsIdentified() ? ItemHeaderField::IdentifiedNameRef : ItemHeaderField::NameRef, 0);
}

ResourceName ItemInstance::GetReplacementName() const {
    return HeaderName(ItemHeaderField::ReplacementName);
}

std::uint32_t ItemInstance::GetItemFlags() const {
    return HeaderField<std::uint32_t>(ItemHeaderField::Flags, 0);
}

// An item without a valid header reads as type 0, which GetAppearanceCategory turns into no look.
std::uint16_t ItemInstance::GetItemType() const {
    return HeaderField<std::uint16_t>(ItemHeaderField::Type, 0);
}

std::uint32_t ItemInstance::GetUsability() const {
    return HeaderField<std::uint32_t>(ItemHeaderField::Usability, 0);
}

// The two characters are read one by one and the first goes into the high byte, so the result does
// not depend on the machine's byte order. '2' followed by 'W' gives 0x3257, which
// GetAppearanceCategory splits again in the same order.
std::uint16_t ItemInstance::GetAppearanceCode() const {
    const auto first = HeaderField<std::uint8_t>(ItemHeaderField::AppearanceCode, 0);
    const auto second = HeaderField<std::uint8_t>(ItemHeaderField::AppearanceCode + 1, 0);
    return static_cast<std::uint16_t>(first << 8 | second);
}

// Changes this item's header bytes in the order GetAppearanceCode reads them, and notes in
// appearanceCodeSet_ that the code was set. Without a valid header nothing is written and the mark
// stays as it was.
void ItemInstance::SetAppearanceCode(std::uint16_t code) {
    if (!headerValid_) {
        return;
    }
    header_[ItemHeaderField::AppearanceCode] = static_cast<std::uint8_t>(code >> 8);
    header_[ItemHeaderField::AppearanceCode + 1] = static_cast<std::uint8_t>(code & 0xFF);
    appearanceCodeSet_ = true;
}

std::uint8_t ItemInstance::GetMinimumLevel() const {
    return HeaderField<std::uint8_t>(ItemHeaderField::MinimumLevel, 0);
}

std::uint8_t ItemInstance::GetMinimumScore1() const {
    return HeaderField<std::uint8_t>(ItemHeaderField::MinimumScore1, 0);
}

std::uint8_t ItemInstance::GetMinimumScore1Extra() const {
    return HeaderField<std::uint8_t>(ItemHeaderField::MinimumScore1Extra, 0);
}

std::uint32_t ItemInstance::GetKitUsability() const {
    // Each byte is widened to 32 unsigned bits before the shift; a plain byte would be promoted to
    // a signed int, and shifting it by 24 could reach the sign bit.
    auto at = [this](std::size_t offset) { return std::uint32_t{HeaderField<std::uint8_t>(offset, 0)}; };
    // The first kit byte ends up highest: 0x01, 0x02, 0x03, 0x04 give 0x01020304.
    return at(ItemHeaderField::KitUsability1) << 24 | at(ItemHeaderField::KitUsability2) << 16 |
           at(ItemHeaderField::KitUsability3) << 8 | at(ItemHeaderField::KitUsability4);
}

std::uint8_t ItemInstance::GetMinimumScore2() const {
    return HeaderField<std::uint8_t>(ItemHeaderField::MinimumScore2, 0);
}

std::uint8_t ItemInstance::GetMinimumScore4() const {
    return HeaderField<std::uint8_t>(ItemHeaderField::MinimumScore4, 0);
}

std::uint8_t ItemInstance::GetMinimumScore3() const {
    return HeaderField<std::uint8_t>(ItemHeaderField::MinimumScore3, 0);
}

std::uint8_t ItemInstance::GetMinimumScore5() const {
    return HeaderField<std::uint8_t>(ItemHeaderField::MinimumScore5, 0);
}

std::uint8_t ItemInstance::GetHeaderByte31() const {
    return HeaderField<std::uint8_t>(ItemHeaderField::Byte31, 0);
}

std::uint8_t ItemInstance::GetMinimumScore6() const {
    return HeaderField<std::uint8_t>(ItemHeaderField::MinimumScore6, 0);
}

std::uint32_t ItemInstance::GetPrice() const {
    return HeaderField<std::uint32_t>(ItemHeaderField::Price, 0);
}

std::uint16_t ItemInstance::GetMaxStack() const {
    return HeaderField<std::uint16_t>(ItemHeaderField::MaxStack, 0);
}

ResourceName ItemInstance::GetIconName() const {
    return HeaderName(ItemHeaderField::IconName);
}

std::uint16_t ItemInstance::GetIdentifyValue() const {
    return HeaderField<std::uint16_t>(ItemHeaderField::IdentifyValue, 0);
}

// The default picture stands in only for an empty name in a valid header. An item without a header
// gets an empty name, so callers can still meet one.
ResourceName ItemInstance::GetGroundPictureName() const {
    if (!headerValid_) {
        return ResourceName();
    }
    const ResourceName name = HeaderName(ItemHeaderField::GroundPictureName);
    return name.IsEmpty() ? NameOf(DefaultGroundPicture) : name;
}

std::uint32_t ItemInstance::GetStackTotal() const {
    // The product is formed in 64 bits and then capped, so a large stack cannot wrap round to a
    // small total: 3,000,000,000 times 2 units gives 4,294,967,295.
    const std::uint64_t total = std::uint64_t{HeaderField<std::uint32_t>(ItemHeaderField::StackValue, 0)} *
                                static_cast<std::uint64_t>(GetUnitCount());
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(total, std::numeric_limits<std::uint32_t>::max()));
}

// 0xFFFFFFFF stands for no text: it is the answer without a header, and in the identified field it
// sends even an identified item back to the ordinary description.
std::uint32_t ItemInstance::GetDescriptionRef() const {
    if (!headerValid_) {
        return 0xFFFFFFFFu;
    }
    const auto identified = HeaderField<std::uint32_t>(ItemHeaderField::IdentifiedDescriptionRef, 0);
    if (IsIdentified() && identified != 0xFFFFFFFFu) {
        return identified;
    }
    return HeaderField<std::uint32_t>(ItemHeaderField::DescriptionRef, 0);
}

ResourceName ItemInstance::GetSecondPictureName() const {
    return HeaderName(ItemHeaderField::SecondPictureName);
}

// Leaves out unchanged when there is no valid header and returns no sign of it, so the caller
// should fill out with defaults first.
void ItemInstance::GetSummary(ItemSummary& out) const {
    if (!headerValid_) {
        return;
    }
    out.type = GetItemType();
    out.flags = GetItemFlags();
    out.reserved = 0;
    out.value60 = HeaderField<std::uint32_t>(ItemHeaderField::SummaryValue, 0);
}

// soundKind tells how many entries of sounds are meant to count, so it is set along with them. It
// depends on the item type, which means the header has to be in place before this is called.
void ItemInstance::LoadSounds() {
    if (!headerValid_) {
        return;
    }
    const SoundChoice choice = SoundChoiceFor(GetItemType());
    switch (choice.action) {
        case SoundAction::Pair:
            sounds[0].SetResource(NameOf(choice.pair->first), 1, 1);
            sounds[1].SetResource(NameOf(choice.pair->second), 1, 1);
            soundKind = ItemSoundKind::Two;
            break;
        case SoundAction::Single:
            // Only the first entry is bound; sounds[1] keeps its earlier resource, and the kind
            // One marks it as not in use.
            sounds[0].SetResource(NameOf(SingleSound), 1, 1);
            soundKind = ItemSoundKind::One;
            break;
        case SoundAction::Clear:
            // The sound entries themselves stay bound; only the kind changes.
            soundKind = ItemSoundKind::None;
            break;
        // Even soundKind survives here, so an item of such a type keeps the sounds and kind it had
        // before the call.
        case SoundAction::Keep:
            break;
    }
}

}  // namespace wf
