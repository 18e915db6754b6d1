// Reads arbitrary bytes as compiled script text (the first byte chooses
// whether double-byte text is on), writes what was read and reads it again,
// and prints the bytes with the compiled-text printer. Every reading must
// end; a script read from text that it wrote itself has as many blocks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "script_fuzz_lists.h"
#include "scripts/script.h"
#include "scripts/script_compiler.h"

using wf::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!wf::fuzz::BeginScriptRun(size)) {
        return 0;
    }
    wf::fuzz::UseTextMode((data[0] & 1) != 0, 936);

    wf::Script script;
    script.LoadFromBuffer(data + 1, size - 1);
    const std::vector<std::uint8_t> saved = script.SaveToBuffer();
    wf::Script again;
    again.LoadFromBuffer(saved.data(), saved.size());
    Check(again.GetBlockCount() == script.GetBlockCount());

    static wf::ScriptCompiler printer;
    printer.ClearOutput();
    Check(printer.PrintCompiledScript(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1)));
    return 0;
}
