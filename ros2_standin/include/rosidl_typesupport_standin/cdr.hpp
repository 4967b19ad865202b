// Copyright 2026 lift_control authors
// Plain CDR (XCDR1) as the ROS 2 middleware on Cyclone DDS writes it, for the generated-style
// interface headers: a 4-byte encapsulation header, then fields aligned to their size relative to
// the byte after that header; a string is a uint32 length counting a trailing NUL, the bytes (NULs
// allowed inside), then the NUL. Each service type specialises ServiceTypeSupport in its own
// header; nothing else needs to know the type.
#ifndef ROS2_STANDIN__ROSIDL_TYPESUPPORT_STANDIN__CDR_HPP_
#define ROS2_STANDIN__ROSIDL_TYPESUPPORT_STANDIN__CDR_HPP_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace rosidl_typesupport_standin {

using Bytes = std::vector<unsigned char>;

class CdrWriter {
 public:
  // Little-endian plain CDR, option bytes 0 as the middleware sends them.
  CdrWriter() {
    // Room for a typical service sample at once, rather than growing a few bytes at a time.
    buffer_.reserve(256);
    buffer_.assign({0x00, 0x01, 0x00, 0x00});
  }

  void Int32(int32_t value) { Put(&value, sizeof(value)); }
  void Uint32(uint32_t value) { Put(&value, sizeof(value)); }
  void Int64(int64_t value) { Put(&value, sizeof(value)); }
  void Uint64(uint64_t value) { Put(&value, sizeof(value)); }
  void Octets(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    buffer_.insert(buffer_.end(), bytes, bytes + size);
  }
  template <typename StringT>
  void String(const StringT& text) {
    Uint32(static_cast<uint32_t>(text.size() + 1));
    Octets(text.data(), text.size());
    buffer_.push_back(0);
  }

  // The finished sample, padded to a multiple of 4 bytes as the middleware pads it.
  Bytes Take() {
    buffer_.resize((buffer_.size() + 3) & ~size_t{3}, 0);
    return std::move(buffer_);
  }

 private:
  void Put(const void* value, size_t size) {
    const size_t body = buffer_.size() - 4;
    buffer_.resize(buffer_.size() + (size - body % size) % size, 0);
    Octets(value, size);
  }

  Bytes buffer_;
};

// Every read fails (returns false) rather than run past the end; the caller drops the sample.
class CdrReader {
 public:
  CdrReader(const unsigned char* data, size_t size) : data_(data), size_(size) {
    // 00 00/00 02: big-endian CDR; 00 01/00 03: little-endian. The option bytes are ignored.
    ok_ = size >= 4 && data[0] == 0 && data[1] <= 3;
    swap_ = ok_ && (data[1] & 1) == 0;
    offset_ = 4;
  }

  bool Int32(int32_t* value) { return Get(value, sizeof(*value)); }
  bool Uint32(uint32_t* value) { return Get(value, sizeof(*value)); }
  bool Int64(int64_t* value) { return Get(value, sizeof(*value)); }
  bool Uint64(uint64_t* value) { return Get(value, sizeof(*value)); }
  template <typename StringT>
  bool String(StringT* text) {
    uint32_t length = 0;
    if (!Uint32(&length)) {
      return false;
    }
    if (length == 0) {
      text->clear();
      return true;
    }
    if (length > size_ - offset_ || data_[offset_ + length - 1] != 0) {
      return ok_ = false;
    }
    text->assign(reinterpret_cast<const char*>(data_ + offset_), length - 1);
    offset_ += length;
    return true;
  }

 private:
  bool Get(void* value, size_t size) {
    if (!ok_) {
      return false;
    }
    const size_t aligned = offset_ + (size - (offset_ - 4) % size) % size;
    if (aligned > size_ || size > size_ - aligned) {
      return ok_ = false;
    }
    unsigned char bytes[8];
    std::memcpy(bytes, data_ + aligned, size);
    if (swap_) {
      for (size_t i = 0; i < size / 2; ++i) {
        std::swap(bytes[i], bytes[size - 1 - i]);
      }
    }
    std::memcpy(value, bytes, size);
    offset_ = aligned + size;
    return true;
  }

  const unsigned char* data_;
  size_t size_;
  size_t offset_;
  bool ok_;
  bool swap_;
};

// Specialised by each service type's header: the DDS type names of both halves and the
// (de)serialization of their fields (the request header is the transport's business).
//   static constexpr const char* kRequestTypeName, kResponseTypeName;
//   static void Write(const Request&, CdrWriter*);   static bool Read(CdrReader*, Request*);
//   static void Write(const Response&, CdrWriter*);  static bool Read(CdrReader*, Response*);
template <typename ServiceT>
struct ServiceTypeSupport;

}  // namespace rosidl_typesupport_standin

#endif  // ROS2_STANDIN__ROSIDL_TYPESUPPORT_STANDIN__CDR_HPP_
