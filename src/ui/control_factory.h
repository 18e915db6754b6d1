#pragma once
// The control factory: builds the control that a "CHUI" control record
// describes. The kind is the low byte of the head's flags word
// (control_records.h); the owning screen may first supply a class of its own
// for a (panel id, control id). A record whose kind is unknown or whose
// kind-specific fields run past the bytes there is skipped with one
// debug-log line.
//
// The ticking service: controls that must step once a frame (text area,
// repeat button, animation control, scroll arrows) register with their panel
// set, which steps them on the main thread (UiPanelSet::TickControls).
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/resource_name.h"
#include "ui/control_records.h"

namespace wf {

class UiControl;
class UiPanel;

// A control that steps once a frame.
class TickingControl {
public:
    virtual ~TickingControl() = default;
    virtual void OnTick() = 0;
};

[[nodiscard]] std::unique_ptr<UiControl> CreateControl(UiPanel& panel, const std::uint8_t* record,
                                                       std::size_t recordBytes);
// The built-in kind of the record, without the screen's hook.
[[nodiscard]] std::unique_ptr<UiControl> CreateBuiltInControl(UiPanel& panel, ControlKind kind,
                                                              const std::uint8_t* record);

void RegisterTickingControl(UiControl* control, TickingControl* ticking);
void UnregisterTickingControl(UiControl* control);

// An 8-byte name field of a record: the empty name when it is empty or not
// a name the resource manager may see (one debug-log line).
ResourceName ReadRecordName(const char* field);
// A NUL-terminated text field of `size` bytes, copied bounded.
std::string ReadRecordText(const char* field, std::size_t size);

}  // namespace wf
