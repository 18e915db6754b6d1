/*
 * Checks the header of a panel resource and then gives out pointers to panels and control records
 * directly inside the loaded image, copying nothing. ParseImage records the table positions and
 * the image size; the accessors test indices and file offsets against them on each call.
 * ClearSections drops all of this state together.
 */
#include "resources/chui_file.h"

#include <algorithm>
#include <array>
#include <utility>

namespace wf {
namespace {

// Pins the values to little-endian order: the first character sits in the lowest byte, so "CHUI"
// has 0x43, its C, at the bottom.
static_assert(ChuiLayout::Tag == 0x49554843 && ChuiLayout::Version == 0x20203156);

constexpr std::array<std::uint32_t, 1> Tags{ChuiLayout::Tag};
constexpr std::array<std::uint32_t, 1> Versions{ChuiLayout::Version};

}  // namespace

ChuiFile::ChuiFile() = default;

ChuiFile::ChuiFile(std::vector<std::uint8_t> image) : TaggedResourceFile(std::move(image)) {}

ChuiFile::~ChuiFile() = default;

bool ChuiFile::ParseImage(const std::uint8_t* image, std::size_t size) {
    if (size < ChuiLayout::HeaderSize) {
        return false;
    }
    SetBeforeTest(header, image);
    if (!HasAcceptedHeader(image, size, Tags, Versions)) {
        return false;
    }
    const ByteReader bytes(image, size);
    std::uint32_t panelCount = 0;
    std::uint32_t controlTableAt = 0;
    std::uint32_t panelTableAt = 0;
    if (!ReadU32At(bytes, ChuiLayout::PanelCountOffset, panelCount) ||
        !ReadU32At(bytes, ChuiLayout::ControlTableOffset, controlTableAt) ||
        !ReadU32At(bytes, ChuiLayout::PanelTableOffset, panelTableAt)) {
        return false;
    }
    // The panel table is checked in full because the header gives its count. No such count is read
    // for the control table, so just its start is tested, and GetControl checks entries one by
    // one. A start equal to `size` passes and leaves room for no entry.
    if (!FitsWithin(size, panelTableAt, panelCount, sizeof(ChuiPanel)) || controlTableAt > size) {
        return false;
    }
    panels = reinterpret_cast<const ChuiPanel*>(image + panelTableAt);
    controlTable = reinterpret_cast<const ChuiControlTableEntry*>(image + controlTableAt);
    imageSize_ = size;
    panelCount_ = panelCount;
    controlTableOffset_ = controlTableAt;
    return true;
}

void ChuiFile::ClearSections() {
    header = nullptr;
    panels = nullptr;
    controlTable = nullptr;
    imageSize_ = 0;
    panelCount_ = 0;
    controlTableOffset_ = 0;
}

std::uint32_t ChuiFile::GetPanelCount() const {
    return valid == 0 ? 0 : panelCount_;
}

const ChuiPanel* ChuiFile::GetPanel(std::uint32_t panel) const {
    if (valid == 0 || panel >= panelCount_) {
        return nullptr;
    }
    return panels + panel;
}

std::uint16_t ChuiFile::GetControlCount(std::uint32_t panel) const {
    const ChuiPanel* entry = GetPanel(panel);
    return entry ? entry->controlCount : 0;
}

const std::uint8_t* ChuiFile::GetControl(std::uint32_t panel, std::uint32_t control) const {
    const ChuiPanel* entry = GetPanel(panel);
    if (!entry || control >= entry->controlCount) {
        return nullptr;
    }
    // The entry must lie whole within the image, hence `index + 1` entries. With `firstControl` 10
    // and control 2, the index is 12 and 13 entries of 8 bytes, 104 in all, must fit after the
    // table's start.
    const std::uint64_t index = std::uint64_t{entry->firstControl} + control;
    if (!FitsWithin(imageSize_, controlTableOffset_, index + 1, sizeof(ChuiControlTableEntry))) {
        return nullptr;
    }
    const std::uint64_t record = controlTable[index].recordOffset;
    if (!FitsWithin(imageSize_, record, 1, ChuiLayout::ControlHeadSize)) {
        return nullptr;
    }
    return header + record;
}

// Counts entries, not usable records, so GetControl may still answer null for one of them. In a
// 1000-byte image with the table at 900, 100 / 8 leaves 12 whole entries; a panel with first entry
// 10 and 5 controls gets 2.
std::uint32_t ChuiFile::GetControlEntriesInImage(std::uint32_t panel) const {
    const ChuiPanel* entry = GetPanel(panel);
    if (!entry || controlTableOffset_ > imageSize_) {
        return 0;
    }
    const std::uint64_t entriesInImage = (imageSize_ - controlTableOffset_) / sizeof(ChuiControlTableEntry);
    // Keeps the unsigned subtraction below from wrapping round.
    if (entry->firstControl >= entriesInImage) {
        return 0;
    }
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(entry->controlCount, entriesInImage - entry->firstControl));
}

}  // namespace wf
