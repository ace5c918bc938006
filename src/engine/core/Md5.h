#pragma once
// MD5 of a byte string as text. Only for identifiers that must match what other services compute
// from the same input (never for anything that has to resist an attacker): MD5 is broken for that.

#include <string>
#include <string_view>

namespace engine {

/// The MD5 digest of `bytes` as 32 lower-case hex digits. Empty when the crypto library refuses
/// MD5 (a FIPS-only build), so a caller can tell a failure from a digest.
std::string Md5Hex(std::string_view bytes);

}  // namespace engine
