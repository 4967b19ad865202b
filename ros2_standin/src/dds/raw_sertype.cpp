// Copyright 2026 lift_control authors
#include "dds/raw_sertype.hpp"

#include <dds/ddsi/ddsi_serdata.h>
#include <dds/ddsi/ddsi_sertype.h>
#include <dds/ddsi/q_radmin.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "rclcpp/detail/dds_transport.hpp"

namespace rclcpp {
namespace detail {

namespace {

// Cyclone only ever sees the embedded `c` and AsRaw casts back from it, so `c` must stay the first
// member. `bytes` holds the sample padded to a multiple of 4, and `size` keeps the unpadded length
// that SerdataSize reports.
struct RawSerdata {
  struct ddsi_serdata c;  // first: Cyclone hands out pointers to it
  Bytes bytes;            // padded to a multiple of 4: Cyclone may copy up to there
  uint32_t size;          // the sample's own size
};

// What a sample of this type is, for the rare paths that go through samples at all.
struct RawSample {
  // `data` is malloc'd and freed with std::free by SerdataToSample and SertypeFreeSamples. `size`
  // is its length in bytes.
  unsigned char* data;
  uint32_t size;
};

// This is valid only for serdata built by MakeSerdata, because `c` sits at offset zero of
// RawSerdata.
RawSerdata* AsRaw(const struct ddsi_serdata* d) {
  return reinterpret_cast<RawSerdata*>(const_cast<struct ddsi_serdata*>(d));
}

// Every serdata of this type is built here, with a single reference from ddsi_serdata_init.
struct ddsi_serdata* MakeSerdata(const struct ddsi_sertype* type, enum ddsi_serdata_kind kind,
                                 Bytes bytes) {
  // A key or untyped sample throws away the bytes it was given and keeps only these four header
  // bytes.
  if (kind != SDK_DATA) {
    bytes = Bytes{0x00, 0x01, 0x00, 0x00};  // keyless: a key sample is the header alone
  }
  // The object is released by SerdataFree with delete once Cyclone drops the last reference.
  auto* d = new RawSerdata;
  ddsi_serdata_init(&d->c, type, kind);
  // The unpadded length is recorded before padding. For example, 5 bytes are stored with size 5
  // and grow to 8 by (5+3)&~3, while 8 bytes stay at 8.
  d->size = static_cast<uint32_t>(bytes.size());
  bytes.resize((bytes.size() + 3) & ~size_t{3}, 0);
  d->bytes = std::move(bytes);
  return &d->c;
}

// The topic is keyless, so every sample belongs to the one instance.
bool SerdataEqkey(const struct ddsi_serdata*, const struct ddsi_serdata*) { return true; }

uint32_t SerdataSize(const struct ddsi_serdata* d) { return AsRaw(d)->size; }

// This rebuilds a received sample from its fragment chain. `done` counts the bytes copied so far,
// and a fragment is used only if it covers `done`.
struct ddsi_serdata* SerdataFromSer(const struct ddsi_sertype* type, enum ddsi_serdata_kind kind,
                                    const struct nn_rdata* fragchain, size_t size) {
  Bytes bytes(size);
  uint32_t done = 0;
  for (const struct nn_rdata* frag = fragchain; frag != nullptr; frag = frag->nextfrag) {
    // Fragments may overlap, so each one is copied from `done` onward. For example, with fragments
    // [0,100) and [80,180) and size 150, the first copies 0..100 and the second starts 20 bytes
    // into its payload and copies 100..150. Any byte that no fragment covers stays zero.
    if (frag->maxp1 > done && frag->min <= done) {
      const unsigned char* payload =
          NN_RMSG_PAYLOADOFF(frag->rmsg, NN_RDATA_PAYLOAD_OFF(frag)) + (done - frag->min);
      // The copy is clipped to `size`, so a last fragment that runs past the sample adds nothing
      // beyond it.
      const uint32_t end = frag->maxp1 < size ? frag->maxp1 : static_cast<uint32_t>(size);
      std::memcpy(bytes.data() + done, payload, end - done);
      done = end;
    }
  }
  return MakeSerdata(type, kind, std::move(bytes));
}

// The iovecs are concatenated in order until `size` bytes are gathered. If they hold fewer bytes,
// the sample is shorter than `size`.
struct ddsi_serdata* SerdataFromSerIov(const struct ddsi_sertype* type, enum ddsi_serdata_kind kind,
                                       ddsrt_msg_iovlen_t niov, const ddsrt_iovec_t* iov,
                                       size_t size) {
  Bytes bytes;
  bytes.reserve(size);
  for (ddsrt_msg_iovlen_t i = 0; i < niov && bytes.size() < size; ++i) {
    const auto* base = static_cast<const unsigned char*>(iov[i].iov_base);
    const size_t take = std::min<size_t>(iov[i].iov_len, size - bytes.size());
    bytes.insert(bytes.end(), base, base + take);
  }
  return MakeSerdata(type, kind, std::move(bytes));
}

// The keyhash is ignored, because a key sample of a keyless type is the header alone.
struct ddsi_serdata* SerdataFromKeyhash(const struct ddsi_sertype* type,
                                        const struct ddsi_keyhash*) {
  return MakeSerdata(type, SDK_KEY, {});
}

// `sample` must point at a RawSample, and its bytes are copied.
struct ddsi_serdata* SerdataFromSample(const struct ddsi_sertype* type, enum ddsi_serdata_kind kind,
                                       const void* sample) {
  const auto* raw = static_cast<const RawSample*>(sample);
  return MakeSerdata(type, kind, Bytes(raw->data, raw->data + raw->size));
}

// The range may run into the zero padding, which MakeSerdata added for this purpose.
void SerdataToSer(const struct ddsi_serdata* d, size_t off, size_t sz, void* buf) {
  std::memcpy(buf, AsRaw(d)->bytes.data() + off, sz);
}

// This gives Cyclone a view into the serdata's own buffer and takes one extra reference, which
// SerdataToSerUnref releases.
struct ddsi_serdata* SerdataToSerRef(const struct ddsi_serdata* d, size_t off, size_t sz,
                                     ddsrt_iovec_t* ref) {
  ref->iov_base = AsRaw(d)->bytes.data() + off;
  ref->iov_len = static_cast<ddsrt_iov_len_t>(sz);
  return ddsi_serdata_ref(d);
}

void SerdataToSerUnref(struct ddsi_serdata* d, const ddsrt_iovec_t*) { ddsi_serdata_unref(d); }

// Any earlier buffer in the sample is freed and replaced. At least one byte is allocated, so an
// empty sample still gets a non-null pointer. If allocation fails, size is set to 0 and false is
// returned.
bool SerdataToSample(const struct ddsi_serdata* d, void* sample, void**, void*) {
  auto* raw = static_cast<RawSample*>(sample);
  const RawSerdata* s = AsRaw(d);
  std::free(raw->data);
  raw->data = static_cast<unsigned char*>(std::malloc(s->size > 0 ? s->size : 1));
  if (raw->data == nullptr) {
    raw->size = 0;
    return false;
  }
  std::memcpy(raw->data, s->bytes.data(), s->size);
  raw->size = s->size;
  return true;
}

// The untyped form carries no payload, only a header-only key sample of the same type.
struct ddsi_serdata* SerdataToUntyped(const struct ddsi_serdata* d) {
  return MakeSerdata(d->type, SDK_KEY, {});
}

// The sample is left untouched, since an untyped serdata holds nothing to copy.
bool SerdataUntypedToSample(const struct ddsi_sertype*, const struct ddsi_serdata*, void*, void**,
                            void*) {
  return true;
}

void SerdataFree(struct ddsi_serdata* d) { delete AsRaw(d); }

// This returns the length snprintf would have written, which may exceed `size` when the text is
// cut short.
size_t SerdataPrint(const struct ddsi_sertype*, const struct ddsi_serdata* d, char* buf,
                    size_t size) {
  return static_cast<size_t>(std::snprintf(buf, size, "(%u serialized bytes)", AsRaw(d)->size));
}

// Because the topic is keyless, every sample is given the same keyhash.
void SerdataGetKeyhash(const struct ddsi_serdata*, struct ddsi_keyhash* buf, bool) {
  std::memset(buf, 0, sizeof(*buf));
}

const struct ddsi_serdata_ops kSerdataOps = {
    SerdataEqkey,
    SerdataSize,
    SerdataFromSer,
    SerdataFromSerIov,
    SerdataFromKeyhash,
    SerdataFromSample,
    SerdataToSer,
    SerdataToSerRef,
    SerdataToSerUnref,
    SerdataToSample,
    SerdataToUntyped,
    SerdataUntypedToSample,
    SerdataFree,
    SerdataPrint,
    SerdataGetKeyhash,
#ifdef DDS_HAS_SHM
    nullptr,
    nullptr,
#endif
};

// This runs when the last reference to the sertype goes, pairing the `new` in NewRawSertype.
void SertypeFree(struct ddsi_sertype* type) {
  ddsi_sertype_fini(type);
  delete type;
}

void SertypeZeroSamples(const struct ddsi_sertype*, void* samples, size_t count) {
  std::memset(samples, 0, sizeof(RawSample) * count);
}

// The samples form one contiguous RawSample array. New entries past `oldcount` start empty, and
// every slot of `ptrs` is pointed into the array, or set to null for all slots if realloc fails.
void SertypeReallocSamples(void** ptrs, const struct ddsi_sertype*, void* old, size_t oldcount,
                           size_t count) {
  auto* samples = static_cast<RawSample*>(std::realloc(old, sizeof(RawSample) * count));
  for (size_t i = oldcount; samples != nullptr && i < count; ++i) {
    samples[i] = RawSample{nullptr, 0};
  }
  for (size_t i = 0; i < count; ++i) {
    ptrs[i] = samples != nullptr ? &samples[i] : nullptr;
  }
}

// `ptrs[0]` is the start of the array that SertypeReallocSamples allocated. The contents bit frees
// each sample's data, and the all bit frees the array itself.
void SertypeFreeSamples(const struct ddsi_sertype*, void** ptrs, size_t count, dds_free_op_t op) {
  if (count == 0 || ptrs[0] == nullptr) {
    return;
  }
  if ((op & DDS_FREE_CONTENTS_BIT) != 0) {
    for (size_t i = 0; i < count; ++i) {
      auto* sample = static_cast<RawSample*>(ptrs[i]);
      std::free(sample->data);
      *sample = RawSample{nullptr, 0};
    }
  }
  if ((op & DDS_FREE_ALL_BIT) != 0) {
    std::free(ptrs[0]);
  }
}

// Every raw sertype compares equal to every other and all hash alike. These ops therefore never
// tell two raw sertypes apart.
bool SertypeEqual(const struct ddsi_sertype*, const struct ddsi_sertype*) { return true; }

uint32_t SertypeHash(const struct ddsi_sertype*) { return 0; }

size_t SertypeSerializedSize(const struct ddsi_sertype*, const void* sample) {
  return static_cast<const RawSample*>(sample)->size;
}

// This fails without writing anything when the sample does not fit `dst`.
bool SertypeSerializeInto(const struct ddsi_sertype*, const void* sample, void* dst,
                          size_t dst_size) {
  const auto* raw = static_cast<const RawSample*>(sample);
  if (raw->size > dst_size) {
    return false;
  }
  std::memcpy(dst, raw->data, raw->size);
  return true;
}

const struct ddsi_sertype_ops kSertypeOps = {
    ddsi_sertype_v0,
    nullptr,  // arg
    SertypeFree,
    SertypeZeroSamples,
    SertypeReallocSamples,
    SertypeFreeSamples,
    SertypeEqual,
    SertypeHash,
    nullptr,  // type_id: no XTypes information, matched by name
    nullptr,  // type_map
    nullptr,  // type_info
    nullptr,  // derive_sertype: XCDR1 is the only representation
    SertypeSerializedSize,
    SertypeSerializeInto,
};

}  // namespace

// The struct is zeroed before init, so any field that init does not set starts cleared.
struct ddsi_sertype* NewRawSertype(const char* type_name) {
  auto* type = new struct ddsi_sertype;
  std::memset(type, 0, sizeof(*type));
  ddsi_sertype_init_flags(type, type_name, &kSertypeOps, &kSerdataOps,
                          DDSI_SERTYPE_FLAG_TOPICKIND_NO_KEY);
  // XCDR1 is restricted as the only data representation allowed.
  type->allowed_data_representation = DDS_DATA_REPRESENTATION_FLAG_XCDR1;
  return type;
}

struct ddsi_serdata* NewRawSerdata(const struct ddsi_sertype* type, Bytes bytes) {
  return MakeSerdata(type, SDK_DATA, std::move(bytes));
}

// The Sample swaps the caller's reference for the one taken by to_ser_ref, so it holds exactly one
// reference and its data points into the serdata's padded buffer.
Sample::Sample(struct ddsi_serdata* taken) {
  size_ = ddsi_serdata_size(taken);
  ddsrt_iovec_t view{};
  serdata_ = ddsi_serdata_to_ser_ref(taken, 0, size_, &view);
  ddsi_serdata_unref(taken);
  data_ = static_cast<const unsigned char*>(view.iov_base);
}

// Any sample held by the target is released first, so the swap leaves `other` empty.
Sample& Sample::operator=(Sample&& other) noexcept {
  if (this != &other) {
    Release();
    std::swap(serdata_, other.serdata_);
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
  }
  return *this;
}

// The reference is handed back through to_ser_unref with the same view it was taken with. The
// fields are cleared, so a second call does nothing.
void Sample::Release() {
  if (serdata_ != nullptr) {
    ddsrt_iovec_t view{};
    view.iov_base = const_cast<unsigned char*>(data_);
    view.iov_len = static_cast<ddsrt_iov_len_t>(size_);
    ddsi_serdata_to_ser_unref(serdata_, &view);
    serdata_ = nullptr;
    data_ = nullptr;
    size_ = 0;
  }
}

}  // namespace detail
}  // namespace rclcpp
