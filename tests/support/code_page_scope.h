#pragma once

// The current code page and the double-byte text flag of a test, set for a
// scope and restored at its end.

#include "engine/double_byte_text.h"
#include "platform/code_page.h"

namespace wf::test {

class CodePageScope {
public:
    CodePageScope(unsigned codePage, bool doubleByte)
        : page_(platform::GetCurrentCodePage()), flag_(IsDoubleByteText()) {
        platform::SetCurrentCodePage(codePage);
        SetDoubleByteText(doubleByte);
    }
    ~CodePageScope() {
        platform::SetCurrentCodePage(page_);
        SetDoubleByteText(flag_);
    }
    CodePageScope(const CodePageScope&) = delete;
    CodePageScope& operator=(const CodePageScope&) = delete;

private:
    unsigned page_;
    bool flag_;
};

}  // namespace wf::test
