/*
 * Places the files' bytes: ReserveMetadata gives each file its first block from the cursor in the
 * tree's data order, and AddSections, which must run afterwards, makes one section per non-empty
 * file.
 */
#include "platform/mastering/image/file_data_writer.h"

namespace ziduvo::mastering {

void FileDataWriter::ReserveMetadata(BlockCursor& cursor) {
  order_ = context_.tree.DataOrder();
  std::vector<TreeFile>& files = context_.tree.MutableFiles();
  for (uint32_t file : order_) {
    files[file].dataBlock = cursor.Take(BlocksFor(files[file].item->size));
    // Counts only files of nonzero size, which are the files AddSections turns into sections.
    if (files[file].item->size > 0) ++filesWithData_;
  }
}

void FileDataWriter::AddSections(std::vector<ImageSection>* sections) const {
  const std::vector<TreeFile>& files = context_.tree.Files();
  for (uint32_t file : order_) {
    uint64_t size = files[file].item->size;
    if (size > 0) sections->push_back({files[file].dataBlock, size, this, 0, file});
  }
}

}  // namespace ziduvo::mastering
