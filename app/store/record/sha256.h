#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct evp_md_ctx_st;

namespace veskar::store {

// SHA-256 of data given in pieces, as lower-case hex. Throws std::runtime_error when the
// crypto library has no SHA-256.
class Sha256Stream {
public:
  Sha256Stream();
  ~Sha256Stream();
  Sha256Stream(const Sha256Stream&) = delete;
  Sha256Stream& operator=(const Sha256Stream&) = delete;

  void add(const uint8_t* data, std::size_t size);
  // The digest of everything added; the stream is finished after it.
  std::string hex();

private:
  evp_md_ctx_st* ctx_;
};

} // namespace veskar::store
