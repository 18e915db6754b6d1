#pragma once

// The set-up and the checks that the fuzz targets share.

#include "engine/diagnostics.h"
#include "engine/double_byte_text.h"
#include "platform/code_page.h"

namespace wf::fuzz {

// Ends the run at a broken promise: libFuzzer keeps the input that broke it.
inline void Check(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

// Bad input is all a fuzzer feeds: its reports would only flood standard
// error. Done once per process.
inline void SilenceReports() {
    static const bool quiet = [] {
        SetReportsToStandardError(false);
        return true;
    }();
    (void)quiet;
}

// Double-byte text under the given code page, or single-byte text under the
// Western one.
inline void UseTextMode(bool doubleByte, unsigned doubleByteCodePage) {
    platform::SetCurrentCodePage(doubleByte ? doubleByteCodePage : platform::WesternCodePage);
    SetDoubleByteText(doubleByte);
}

}  // namespace wf::fuzz
