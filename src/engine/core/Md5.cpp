#include "engine/core/Md5.h"

#include <openssl/evp.h>

namespace engine {

std::string Md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // EVP rather than the deprecated MD5() call: the same code keeps building on OpenSSL 3.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1 || length != 16)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text(32, '0');
    for (unsigned int i = 0; i < length; ++i) {
        text[2 * i] = kHex[digest[i] >> 4];
        text[2 * i + 1] = kHex[digest[i] & 0x0f];
    }
    return text;
}

}  // namespace engine
