#pragma once
// The system clipboard's plain text, in the application's code page: the
// text is converted to UTF-8 for the system and back. Without a running
// video system (tests, a headless peer) the clipboard is the process's own.
#include <string>

namespace wf::platform {

// False when the clipboard refused the text.
bool SetClipboardText(const std::string& text);
// False when the clipboard holds no text.
bool GetClipboardText(std::string& out);

// Code page 1252 (the western page) to UTF-8 and back; characters the page
// does not have become '?'.
std::string CodePageToUtf8(const std::string& text);
std::string Utf8ToCodePage(const std::string& text);

}  // namespace wf::platform
