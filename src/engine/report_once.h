#pragma once
// Reports of conditions the program meets again and again while they last:
// a resource that is missing or damaged is asked for by every frame that
// draws it. The first report of a key is written; the same key again writes
// nothing until it is forgotten (a resource that loads forgets its own), so
// the log names each fault once instead of once a frame.
//
// Thread-safe.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/resource_name.h"

namespace wf {

class Sprite;

// True the first time the key is taken, false after until it is forgotten.
// An empty key is never remembered (true every time): a resource held in
// memory has no name to tell one from another. At most MaxRememberedReports
// keys are kept; past that they are forgotten all at once, so a flood of
// names cannot grow the table without bound.
inline constexpr std::size_t MaxRememberedReports = 4096;
[[nodiscard]] bool TakeFirstReport(std::string_view key);
void ForgetReport(std::string_view key);
// Forgets every key (tests start from a clean slate).
void ForgetAllReports();

// The key of a resource's failure to load: its name and type.
std::string ResourceFailureKey(const ResourceName& name, std::uint16_t type);
// The key of a resource's file that could not be found or read, kept apart
// from its content's failure: reading the bytes again says nothing of
// whether they parse.
std::string ResourceFileFailureKey(const ResourceName& name, std::uint16_t type);
// The key of a damaged part of a resource that read (a frame), kept apart
// from the failure to load: that the file loads says nothing of its frames.
std::string ResourcePartFailureKey(const ResourceName& name, std::uint16_t type, std::int32_t part);

// A resource of that name and type loaded: its next failure is reported again.
void NoteResourceLoaded(const ResourceName& name, std::uint16_t type);

// A picture that could not be drawn, which is expected while the data lacks
// it: one warning naming what was being drawn and the picture's name, once
// per picture name and what was drawn.
void WarnPictureNotDrawn(int line, const char* file, std::string_view what, const ResourceName& picture);
// The same for a sprite, named by the image set it is bound to.
void WarnSpriteNotDrawn(int line, const char* file, std::string_view what, const Sprite& sprite);

}  // namespace wf
