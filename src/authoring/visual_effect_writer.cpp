/*
 * Writes visual-effect resources as plain memory copies of the readers' records behind a short
 * header. The Make functions give records with the usual fields set, which a caller may alter
 * before passing them to a Write function.
 */
#include "authoring/visual_effect_writer.h"

#include <cstring>
#include <string>

namespace wf::authoring {
namespace {

// The header bytes the readers skip.
constexpr char HeaderText[] = "WFVFV1.0";

// Appends the object's bytes unchanged, so it suits only packed, trivially copyable records.
template <typename Record>
void Append(std::vector<std::uint8_t>& out, const Record& record) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&record);
    out.insert(out.end(), bytes, bytes + sizeof(Record));
}

}  // namespace

AnimationEffectRecord MakeAnimationRecord(std::string_view animationName) {
    AnimationEffectRecord record{};
    record.animationName = ResourceName(std::string(animationName));
    record.effectFlags = AnimationEffectBits::Visible;
    record.frameRate = 15;
    record.duration = -1;
    return record;
}

std::vector<std::uint8_t> WriteAnimationEffect(const AnimationEffectRecord& record) {
    // Takes HeaderSize characters of the text, which leaves out its terminating NUL.
    std::vector<std::uint8_t> out(HeaderText, HeaderText + AnimationEffectFile::HeaderSize);
    Append(out, record);
    return out;
}

SubEffectRecord MakeSubEffect(std::int32_t startTick, std::int32_t repeatInterval, std::uint32_t kind,
                              std::string_view name, std::uint32_t flags) {
    SubEffectRecord record{};
    record.startTick = startTick;
    record.repeatInterval = repeatInterval;
    record.kind = kind;
    record.name = ResourceName(std::string(name));
    record.subEffectFlags = flags;
    return record;
}

std::vector<std::uint8_t> WriteCompoundEffect(const std::vector<SubEffectRecord>& first,
                                              const std::vector<SubEffectRecord>& second) {
    CompoundEffectFileHeader header{};
    std::memcpy(header.header, HeaderText, sizeof(header.header));
    header.firstListOffset = sizeof(CompoundEffectFileHeader);
    header.firstListCount = static_cast<std::uint32_t>(first.size());
    // Worked out before anything is written, so it holds only while the first array directly
    // follows the header. With two records in it, the second array starts two record sizes past
    // the header; with none, both offsets are equal.
    header.secondListOffset =
        static_cast<std::uint32_t>(sizeof(CompoundEffectFileHeader) + first.size() * sizeof(SubEffectRecord));
    header.secondListCount = static_cast<std::uint32_t>(second.size());
    std::vector<std::uint8_t> out;
    Append(out, header);
    for (const SubEffectRecord& record : first) {
        Append(out, record);
    }
    for (const SubEffectRecord& record : second) {
        Append(out, record);
    }
    return out;
}

}  // namespace wf::authoring
