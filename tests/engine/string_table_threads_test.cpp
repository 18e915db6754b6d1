// The drawing thread asks for texts while the game thread changes tokens,
// user texts, the selector and the tables; run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/diagnostics.h"
#include "engine/string_table.h"
#include "support/temp_folder.h"

namespace wf {
namespace {

// A view without a copy: the string must outlive every use of the span.
std::span<const std::uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(StringTableThreadsTest, DrawingThreadReadsWhileTheGameThreadWrites) {
    SetReportsToStandardError(false);
    test::TempFolder folder;
    StringTable table;
    const std::string signature(StringTableFile::Signature);
    const std::string main = signature + "\n1 main <NAME>\n";
    const std::string alternate = signature + "\n1 alternate <NAME>\n";
    ASSERT_TRUE(table.OpenFromMemory(Bytes(alternate), "alternate", 0, 1, true));
    ASSERT_TRUE(table.OpenFromMemory(Bytes(main), "main", 0, 0, true));
    ASSERT_TRUE(table.SelectUserTexts(folder.Path(), "usertext.txt"));
    // Set before the thread starts, or its first reads would find the token unfilled and count as
    // unexpected.
    table.GetTokens().ValueAt("NAME") = "A";

    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> unexpected{0};
    std::thread drawing([&] {
        StringTableEntry entry;
        while (!done.load()) {
            reads.fetch_add(1);
            table.GetText(1, entry);
            // Name and selector change in separate steps, so all four pairs are right. From i = 1
            // to i = 2 the text goes from "alternate A" through "alternate B" to "main B".
            if (entry.text != "main A" && entry.text != "main B" && entry.text != "alternate A" &&
                entry.text != "alternate B" && !entry.text.empty()) {
                unexpected.fetch_add(1);
            }
            table.GetText(62016, entry);
            // Empty is right before the first Store and between Release and Reopen.
            if (!entry.text.empty() && entry.text.rfind("biography ", 0) != 0) {
                unexpected.fetch_add(1);
            }
        }
    });

    // Without this wait the loop below could end before the other thread has read anything.
    while (reads.load() == 0) {
        std::this_thread::yield();
    }
    UserTextStore& store = table.GetUserTexts();
    for (int i = 0; i < 300; ++i) {
        table.GetTokens().ValueAt("NAME") = (i % 2) ? "A" : "B";
        store.Store(62016, "biography " + std::to_string(i));
        table.SelectTable(static_cast<std::uint8_t>(i % 2));
        if (i % 50 == 0) {
            // Runs at even i, when table 0 is selected, so the table is replaced while lookups
            // read it.
            ASSERT_TRUE(table.OpenFromMemory(Bytes(main), "main", 0, 0, false));
            // Written before Release so that Reopen finds the latest biography.
            ASSERT_TRUE(store.WriteFile());
            store.Release();
            ASSERT_TRUE(store.Reopen(folder.Path(), "usertext.txt"));
        }
        if (i % 100 == 0) {
            table.CloseFile(0, 1);
            ASSERT_TRUE(table.OpenFromMemory(Bytes(alternate), "alternate", 0, 1, false));
        }
    }
    // Must precede join, since the thread loops until it sees the flag.
    done.store(true);
    drawing.join();
    EXPECT_EQ(unexpected.load(), 0);
    SetReportsToStandardError(true);
}

}  // namespace
}  // namespace wf
