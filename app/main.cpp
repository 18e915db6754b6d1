// Until the application exists, the program proves that the layers link: it
// prints its version and the folders it would use.

#include <cstdio>

#include "engine/version.h"
#include "platform/user_folders.h"

int main() {
    using wf::platform::GetUserFolder;
    using wf::platform::UserFolder;
    std::printf("Wayfarer %s\n", wf::GetVersionText());
    std::printf("settings folder: %s\n", GetUserFolder(UserFolder::Config).c_str());
    std::printf("data folder:     %s\n", GetUserFolder(UserFolder::Data).c_str());
    std::printf("log folder:      %s\n", GetUserFolder(UserFolder::State).c_str());
    return 0;
}
