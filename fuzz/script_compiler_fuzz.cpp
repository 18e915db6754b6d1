// Compiles arbitrary source text with the script compiler (the first byte
// chooses the entry point and whether double-byte text is on), then prints
// the result with both printers and compiles the printed text again. Every
// compile must end, and the compiled text written must read back to the
// same records.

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
    const std::uint8_t options = data[0];
    wf::fuzz::UseTextMode((options & 4) != 0, 932);
    const std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);

    static wf::ScriptCompiler compiler;
    switch (options & 3) {
        case 0:
            compiler.CompileText(source);
            break;
        case 1:
            compiler.CompileTriggers(source);
            return 0;
        case 2:
            compiler.CompileActions(source);
            return 0;
        default:
            compiler.CompileText(source);
            break;
    }
    Check(compiler.GetScript() != nullptr);
    const wf::Script compiled = *compiler.GetScript();

    // Compiled records hold no quotation mark or newline in their texts, so
    // their compiled text reads back to the same records.
    const std::string text = compiled.SaveToText();
    wf::Script read;
    read.LoadFromText(text);
    Check(read == compiled);

    compiler.ClearOutput();
    compiler.PrintScript(compiled);
    compiler.PrintCompiledScript(text);
    const std::string printed = compiler.GetOutputText();
    compiler.ClearOutput();
    compiler.CompileText(printed);
    return 0;
}
