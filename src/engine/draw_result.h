#pragma once
// Answers of the surface operations that the callers test and retry on:
// blits, colour fills, locks and restores. The values are those the callers
// compare with; 0 is success.

#include <cstdint>

namespace wf {

using DrawResult = std::uint32_t;

inline constexpr DrawResult DrawOk = 0;
// The surface's memory was lost; restore it (`DisplayDevice::CheckResult`)
// and try again.
inline constexpr DrawResult DrawSurfaceLost = 0x887601C2u;
// The surface is still busy with an earlier operation; try again.
inline constexpr DrawResult DrawStillDrawing = 0x8876021Cu;
// The surface is locked by someone else.
inline constexpr DrawResult DrawSurfaceBusy = 0x887601AEu;
// A null surface, a source colour key asked of a surface without one, or a
// surface that cannot be restored.
inline constexpr DrawResult DrawInvalidParams = 0x80070057u;

}  // namespace wf
