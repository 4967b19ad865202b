// Copyright 2026 lift_control authors
#include "support/cloud_requests.hpp"

#include <openssl/evp.h>

#include "support/wire_hex.hpp"

namespace lift_control::test {

// Copies the decrypted params and then drops requestId and timestamp, so two requests of the same
// call compare equal. Erasing a key that is absent leaves the map unchanged.
std::map<std::string, std::string> Fixed(const CloudRequest& request) {
  std::map<std::string, std::string> params = request.params;
  params.erase("requestId");
  params.erase("timestamp");
  return params;
}

std::vector<std::string> Paths(const std::vector<CloudRequest>& all) {
  std::vector<std::string> paths;
  for (const auto& request : all) paths.push_back(request.path);
  return paths;
}

// The buffer is sized for any EVP digest, and EVP_Digest sets length to MD5's 16 bytes, which
// become 32 hex characters.
std::string Md5Hex(const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
  return ToHex(std::string(reinterpret_cast<const char*>(digest), length));
}

}  // namespace lift_control::test
