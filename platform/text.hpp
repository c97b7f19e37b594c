// Small text helpers of the platform layer (the layers above have library/core/basic.hpp).
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The text with its letters a-z in upper case (byte by byte, as toupper).
std::string upper(std::string_view s);
// The non-empty parts of `s` between the characters of `separators`.
std::vector<std::string> split(std::string_view s, std::string_view separators);

}  // namespace platform
