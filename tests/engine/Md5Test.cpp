#include "engine/core/Md5.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Md5Case {
    const char* name;
    std::string input;
    const char* digest;
};

// Published vectors (RFC 1321 appendix A.5) plus a non-ASCII text, hashed as its UTF-8 bytes, and
// a digest whose first byte is below 0x10: its leading zero must be written, not dropped.
const Md5Case kCases[] = {
    {"Empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
    {"Abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"Alphabet", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"Digits80", "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
    {"Utf8Bytes", "\xc3\xa9", "66ddcd97cfdeabb2f6fb8a999b4bc76f"},
    {"LeadingZeroByte", "363", "00411460f7c92d2124a67ea0f4cb5f85"},
    {"EmbeddedNul", std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
};

class Md5Test : public ::testing::TestWithParam<Md5Case> {};

TEST_P(Md5Test, HexDigestOfTheBytes) {
    const std::string hex = engine::Md5Hex(GetParam().input);
    EXPECT_EQ(hex, GetParam().digest);
    ASSERT_EQ(hex.size(), 32u);
    for (char c : hex) EXPECT_TRUE((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << hex;
}

INSTANTIATE_TEST_SUITE_P(Vectors, Md5Test, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
