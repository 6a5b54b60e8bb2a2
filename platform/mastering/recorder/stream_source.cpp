#include "platform/mastering/recorder/stream_source.h"

#include <libburn/libburn.h>

#include <cstdlib>

namespace ziduvo::mastering::burnlib {

namespace {
StreamSource* Self(burn::burn_source* source) { return static_cast<StreamSource*>(source->data); }
}  // namespace

burn::burn_source* StreamSource::Create(ReadAhead& data, uint64_t size, StreamSource** handle) {
  // libburn frees the struct itself, with free().
  auto* source = static_cast<burn::burn_source*>(std::calloc(1, sizeof(burn::burn_source)));
  if (source == nullptr) return nullptr;
  auto* self = new StreamSource(data, size);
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

void StreamSource::Detach() {
  std::lock_guard lock(mutex_);
  data_ = nullptr;
}

int StreamSource::ReadXt(burn::burn_source* source, unsigned char* buffer, int size) {
  StreamSource* self = Self(source);
  std::lock_guard lock(self->mutex_);
  if (self->data_ == nullptr || size < 0) return -1;
  int count = self->data_->Read(buffer, static_cast<size_t>(size));
  if (count > 0) self->delivered_ += static_cast<uint64_t>(count);
  return count;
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
  // The write loop stops the buffer when libburn gives up; nothing to do here.
  (void)source;
  return 1;
}

}  // namespace ziduvo::mastering::burnlib
