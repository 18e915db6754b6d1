/*
 * Counts the demands made on one bound resource file, so that those still open can be given back
 * on a rebind or at destruction. Data adds to the count and Release takes from it, while Size
 * makes a brief demand of its own and leaves the count alone. The free function writes a file
 * through the manager's object, or straight into the folder when there is none.
 */
#include "resources/resource_file_ref.h"

#include "engine/resource_file.h"
#include "engine/resource_manager.h"

namespace wf {

// Runs before holder_ is destroyed, so the file is still bound while its demands are given back.
ResourceFileRef::~ResourceFileRef() {
    while (demands_ > 0) {
        Release();
    }
}

void ResourceFileRef::SetResource(const ResourceName& name) {
    // Must precede the new binding: Release works on whatever holder_ has bound, and would
    // otherwise reach the new file.
    while (demands_ > 0) {
        Release();
    }
    if (name.IsEmpty()) {
        holder_.Unbind();
        return;
    }
    holder_.Bind(name, type_);
}

const std::uint8_t* ResourceFileRef::Data() {
    ResourceFile* file = holder_.GetResource();
    if (file == nullptr) {
        return nullptr;
    }
    const std::uint8_t* image = file->DemandBase();
    if (image == nullptr) {
        // A failed demand is paired with a release too, but is not counted, so the caller owes
        // nothing.
        file->ReleaseBase();
        return nullptr;
    }
    ++demands_;
    return image;
}

std::size_t ResourceFileRef::Size() {
    ResourceFile* file = holder_.GetResource();
    if (file == nullptr) {
        return 0;
    }
    if (file->DemandBase() == nullptr) {
        file->ReleaseBase();
        return 0;
    }
    const std::size_t size = file->GetImageSize();
    file->ReleaseBase();
    return size;
}

void ResourceFileRef::Release() {
    ResourceFile* file = holder_.GetResource();
    if (file == nullptr || demands_ <= 0) {
        // Zeroing the count also ends the release loops when no file is bound.
        demands_ = 0;
        return;
    }
    file->ReleaseBase();
    --demands_;
}

bool WriteResourceIntoFolder(const ResourceName& name, std::uint16_t type,
                             const std::filesystem::path& folder, const void* data, std::size_t size) {
    ResourceManager* manager = GetActiveResourceManager();
    ResourceFile* file = manager != nullptr ? manager->Get(name, type, 1) : nullptr;
    if (file == nullptr) {
        // A resource that no folder held yet: the new file is told to the
        // index, so the next Get finds it without a refresh.
        const std::optional<std::filesystem::path> written =
            WriteResourceFile(folder, name, type, data, size);
        if (written && manager != nullptr) {
            manager->GetIndex().NoteFile(folder, *written);
        }
        return written.has_value();
    }
    const bool written = file->WriteToFolder(folder, data, size);
    // Gives back the reference taken by Get, whether or not the write succeeded.
    manager->Return(file);
    return written;
}

}  // namespace wf
