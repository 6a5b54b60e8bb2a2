#include "platform/mastering/image/file_data_writer.h"

namespace ziduvo::mastering {

void FileDataWriter::ReserveMetadata(BlockCursor& cursor) {
  order_ = context_.tree.DataOrder();
  std::vector<TreeFile>& files = context_.tree.MutableFiles();
  for (uint32_t file : order_) files[file].dataBlock = cursor.Take(BlocksFor(files[file].source.size));
}

void FileDataWriter::AddSections(std::vector<ImageSection>* sections) const {
  const std::vector<TreeFile>& files = context_.tree.Files();
  for (uint32_t file : order_) {
    if (files[file].source.size > 0) sections->push_back({files[file].dataBlock, files[file].source.size, &files[file], {}});
  }
}

}  // namespace ziduvo::mastering
