#pragma once
// A holder of one resource file of a fixed type, bound by name: its bytes are
// demanded by Data and given back by Release (one Release per Data that
// answered bytes). The area, creature, character and biography files are
// held this way.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "engine/resource_name.h"
#include "resources/resource_holder.h"

namespace wf {

class ResourceFileRef {
public:
    explicit ResourceFileRef(std::uint16_t type) : type_(type) {}
    ResourceFileRef(const ResourceFileRef&) = delete;
    ResourceFileRef& operator=(const ResourceFileRef&) = delete;
    ~ResourceFileRef();

    // Binds to the resource of that name (the empty name unbinds).
    void SetResource(const ResourceName& name);
    // The resource's bytes, demanded; null when nothing is bound or its
    // bytes cannot be had (then no Release is owed).
    const std::uint8_t* Data();
    // The size of the resource's bytes; 0 when nothing is bound.
    std::size_t Size();
    // Gives one demand back.
    void Release();
    bool IsBound() const { return holder_.GetResource() != nullptr; }
    const ResourceName& GetName() const { return holder_.GetName(); }

private:
    ResourceHolder holder_;
    std::uint16_t type_;
    std::int32_t demands_ = 0;
};

// Writes the bytes as the file of the named resource into the folder through
// the active resource manager's object for it, so that the manager finds the
// new file at once; a resource that no folder holds yet is written as a new
// file. False when the write fails.
[[nodiscard]] bool WriteResourceIntoFolder(const ResourceName& name, std::uint16_t type,
                                           const std::filesystem::path& folder, const void* data,
                                           std::size_t size);

}  // namespace wf
