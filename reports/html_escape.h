#pragma once
#include <string>
#include <string_view>

namespace ziduvo {

// `text` made safe to stand as HTML text or inside a quoted attribute value: & < > " ' become
// character references; every other byte, UTF-8 included, is kept.
std::string EscapeHtml(std::string_view text);

}  // namespace ziduvo
