#include "platform/mastering/recorder/stream_source.h"

#include <libburn/libburn.h>

#include <cstdlib>

namespace ziduvo::mastering::burnlib {

namespace {
StreamSource* Self(burn::burn_source* source) { return static_cast<StreamSource*>(source->data); }
}  // namespace

burn::burn_source* StreamSource::Create(ImageStream& image, StreamSource** handle) {
  // libburn frees the struct itself, with free().
  auto* source = static_cast<burn::burn_source*>(std::calloc(1, sizeof(burn::burn_source)));
  if (source == nullptr) return nullptr;
  auto* self = new StreamSource(image);
  source->refcount = 1;
  source->read = nullptr;  // version 1: read_xt does the reading
  source->read_sub = nullptr;
  source->get_size = &GetSize;
  source->set_size = &SetSize;
  source->free_data = &FreeData;
  source->next = nullptr;
  source->data = self;
  source->version = 1;
  source->read_xt = &ReadXt;
  source->cancel = &Cancel;
  *handle = self;
  return source;
}

HRESULT StreamSource::Failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

std::string StreamSource::FailureText() const {
  std::lock_guard lock(mutex_);
  return failure_text_;
}

void StreamSource::Detach() {
  std::lock_guard lock(mutex_);
  image_ = nullptr;
}

int StreamSource::ReadXt(burn::burn_source* source, unsigned char* buffer, int size) {
  return Self(source)->Read(buffer, size);
}

off_t StreamSource::GetSize(burn::burn_source* source) {
  return static_cast<off_t>(Self(source)->size_);
}

int StreamSource::SetSize(burn::burn_source* source, off_t size) {
  // libburn pads or truncates on its own; the stream keeps its size.
  (void)source;
  (void)size;
  return 1;
}

void StreamSource::FreeData(burn::burn_source* source) {
  delete Self(source);
  source->data = nullptr;
}

int StreamSource::Cancel(burn::burn_source* source) {
  Self(source)->Detach();
  return 1;
}

// libburn wants whole buffers until the end, so short reads of the stream are joined.
int StreamSource::Read(unsigned char* buffer, int size) {
  std::lock_guard lock(mutex_);
  if (image_ == nullptr || failed_) return -1;
  size_t total = 0;
  while (total < static_cast<size_t>(size)) {
    size_t done = 0;
    HRESULT result = image_->Read(buffer + total, static_cast<size_t>(size) - total, &done);
    total += done;
    if (result != 0) {
      failure_ = result;
      failure_text_ = image_->LastError();
      failed_ = true;
      return -1;
    }
    if (done == 0) break;
  }
  bytes_read_ += total;
  return static_cast<int>(total);
}

}  // namespace ziduvo::mastering::burnlib
