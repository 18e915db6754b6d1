#pragma once
// A set of user-interface panels and the control records of each panel
// (type 1002, "CHUI" "V1  "); the panel framework builds its panels and
// controls from them. All offsets count in bytes from the first byte of the
// image.
//
// The header test checks, besides the tag and version: the header and the
// panel table lie within the image and the control table's offset does not
// point past its end. GetControl checks what records hold before it hands
// out a control record: the control-table entry (panel's first index +
// control index) and the common head of the record it names must lie within
// the image. The kind-specific fields after the head are bounded by their
// readers with GetImageSize().
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/resource_types.h"
#include "resources/tagged_resource_file.h"

namespace wf {

namespace ChuiLayout {
inline constexpr std::uint32_t Tag = FourCharacterCode("CHUI");
inline constexpr std::uint32_t Version = FourCharacterCode("V1  ");

// Header fields (u32 each).
inline constexpr std::size_t PanelCountOffset = 0x08;
inline constexpr std::size_t ControlTableOffset = 0x0C;
inline constexpr std::size_t PanelTableOffset = 0x10;
inline constexpr std::size_t HeaderSize = 0x14;

// The head that every control record begins with: id, x, y, width, height, flags.
inline constexpr std::size_t ControlHeadSize = 14;

// A panel with this flag is not built by the panel framework.
inline constexpr std::uint16_t PanelNotBuilt = 0x0002;
}  // namespace ChuiLayout

#pragma pack(push, 1)

struct ChuiPanel {
    std::uint32_t id;
    std::uint16_t x;  // screen coordinates
    std::uint16_t y;
    std::uint16_t width;
    std::uint16_t height;
    std::uint16_t backgroundFlag;  // 1: a background picture named by backgroundName
    std::uint16_t controlCount;
    char backgroundName[8];      // a picture resource (type 1004)
    std::uint16_t firstControl;  // first entry in the control table
    std::uint16_t flags;
};

struct ChuiControlTableEntry {
    std::uint32_t recordOffset;  // of a control record
    std::uint32_t notRead;
};

#pragma pack(pop)

static_assert(sizeof(ChuiPanel) == 28 && offsetof(ChuiPanel, controlCount) == 0x0E &&
              offsetof(ChuiPanel, backgroundName) == 0x10 && offsetof(ChuiPanel, firstControl) == 0x18 &&
              offsetof(ChuiPanel, flags) == 0x1A);
static_assert(sizeof(ChuiControlTableEntry) == 8);

class ChuiFile : public TaggedResourceFile {
public:
    static constexpr std::uint16_t TypeCode = ResourceType::Chui;

    ChuiFile();
    explicit ChuiFile(std::vector<std::uint8_t> image);
    ~ChuiFile() override;

    // Each accessor answers null, or 0 for a count, while the file is not
    // valid; the answers point into the demanded image and stay valid until
    // the matching Release. Indices are unsigned: -1 is out of range.
    std::uint32_t GetPanelCount() const;
    // The panel entry when panel < the number of panels.
    const ChuiPanel* GetPanel(std::uint32_t panel) const;
    // The panel's control count; 0 when the panel is out of range.
    std::uint16_t GetControlCount(std::uint32_t panel) const;
    // The control record of control-table entry (panel's first index +
    // control), when the panel is in range, control < its control count and
    // both the entry and the record's head lie within the image.
    const std::uint8_t* GetControl(std::uint32_t panel, std::uint32_t control) const;
    // How many of the panel's control-table entries, from its first, lie
    // within the image (at most its control count).
    std::uint32_t GetControlEntriesInImage(std::uint32_t panel) const;

    // Section pointers, set while valid; `header` is the image, set whenever
    // it holds a whole header, also when the test failed.
    const std::uint8_t* header = nullptr;
    const ChuiPanel* panels = nullptr;
    const ChuiControlTableEntry* controlTable = nullptr;

protected:
    bool ParseImage(const std::uint8_t* image, std::size_t size) override;
    void ClearSections() override;

private:
    // As tested by the header test.
    std::size_t imageSize_ = 0;
    std::uint32_t panelCount_ = 0;
    std::uint32_t controlTableOffset_ = 0;
};

}  // namespace wf
