// Compiles arbitrary source text with the script compiler (the first byte
// chooses the entry point and whether double-byte text is on), then prints
// the result with both printers and compiles the printed text again. Every
// compile must end, and the compiled text written must read back to the
// same records.
//
// With bit 3 of the first byte the source is also written as a file (one
// file of a folder made once per process) and compiled through the file
// entry point of the same kind, which reads it line by line; under
// single-byte text it must compile to the same script as the text.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "fuzz_support.h"
#include "script_fuzz_lists.h"
#include "scripts/script.h"
#include "scripts/script_compiler.h"

using wf::fuzz::Check;

namespace {

// The source file of the file entry points, in a folder removed at exit;
// empty when the folder could not be made.
const std::filesystem::path& SourcePath() {
    static const std::filesystem::path path = [] {
        char pattern[] = "/tmp/wf_script_source_XXXXXX";
        const char* folder = mkdtemp(pattern);
        if (folder == nullptr) {
            return std::filesystem::path();
        }
        static const std::string made = folder;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return std::filesystem::path(folder) / "SOURCE.BAF";
    }();
    return path;
}

void CompileAsFile(wf::ScriptCompiler& compiler, std::uint8_t options, std::string_view source) {
    const std::filesystem::path& path = SourcePath();
    if (path.empty()) {
        return;
    }
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(source.data(), static_cast<std::streamsize>(source.size()));
    }
    switch (options & 3) {
        case 1:
            compiler.CompileTriggersFile(path);
            return;
        case 2:
            compiler.CompileActionsFile(path);
            return;
        default:
            compiler.CompileFile(path);
            break;
    }
    Check(compiler.GetScript() != nullptr);
    if ((options & 4) != 0) {
        return;
    }
    const wf::Script fromFile = *compiler.GetScript();
    compiler.CompileText(source);
    Check(compiler.GetScript() != nullptr && *compiler.GetScript() == fromFile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!wf::fuzz::BeginScriptRun(size)) {
        return 0;
    }
    const std::uint8_t options = data[0];
    wf::fuzz::UseTextMode((options & 4) != 0, 932);
    const std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);

    static wf::ScriptCompiler compiler;
    if ((options & 8) != 0) {
        CompileAsFile(compiler, options, source);
    }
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
