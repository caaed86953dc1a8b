#pragma once

#include <string>
#include <string_view>

namespace vendrilo {

// The JSON text with every \u escape of an unpaired UTF-16 surrogate replaced by \ufffd.
// A JavaScript string may hold lone surrogates and JSON.stringify writes them as such
// escapes; a strict parser refuses the whole text for one of them.
std::string replaceLoneSurrogateEscapes(std::string_view text);

}  // namespace vendrilo
