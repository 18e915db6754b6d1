#pragma once

// A temporary resource folder for tests: the resource folder writer
// (authoring/resource_folder_writer.h) over a folder that is removed with
// its contents when the builder goes. The writers of each format write
// their images through it.

#include "authoring/resource_folder_writer.h"
#include "support/temp_folder.h"

namespace wf::test {

using authoring::LetterCase;

namespace detail {
// Made before the writer that writes into it.
struct OwnedTempFolder {
    TempFolder tempFolder;
};
}  // namespace detail

class ResourceFolderBuilder : private detail::OwnedTempFolder, public authoring::ResourceFolderWriter {
public:
    ResourceFolderBuilder() : authoring::ResourceFolderWriter(tempFolder.Path()) {}
};

}  // namespace wf::test
