#include "platform/mastering/image/image_layout.h"

#include <algorithm>

#include "platform/mastering/image/file_data_writer.h"
#include "platform/mastering/image/fsi_types.h"
#include "platform/mastering/image/iso9660_writer.h"
#include "platform/mastering/image/udf_writer.h"

namespace ziduvo::mastering {

ImageLayout::ImageLayout(std::shared_ptr<const FsiDirectoryItem> root, uint32_t fileSystems, std::string volumeName,
                         timespec created)
    : root_(std::move(root)) {
  // A Joliet tree hangs off a supplementary descriptor that readers reach only through the
  // primary one, so Joliet always comes with ISO 9660.
  if (fileSystems & kFsiJoliet) fileSystems |= kFsiIso9660;
  context_ = std::make_unique<ImageContext>(
      ImageContext{ImageTree(*root_, created), fileSystems, std::move(volumeName), created, 0});
  // Volume descriptors must come in this order from block 16: ISO 9660, Joliet, the
  // terminator of that set, then UDF's recognition sequence.
  if (fileSystems & kFsiIso9660) {
    writers_.push_back(std::make_unique<IsoTreeWriter>(*context_, IsoTreeWriter::Names::kIso9660));
  }
  if (fileSystems & kFsiJoliet) {
    writers_.push_back(std::make_unique<IsoTreeWriter>(*context_, IsoTreeWriter::Names::kJoliet));
  }
  if (fileSystems & (kFsiIso9660 | kFsiJoliet)) writers_.push_back(std::make_unique<IsoTerminatorWriter>());
  if (fileSystems & kFsiUdf) writers_.push_back(std::make_unique<UdfWriter>(*context_));
  // The file data goes last so that the UDF partition, which must hold it, can start before it.
  writers_.push_back(std::make_unique<FileDataWriter>(*context_));

  BlockCursor cursor;
  for (auto& writer : writers_) writer->ReserveDescriptors(cursor);
  for (auto& writer : writers_) writer->ReserveMetadata(cursor);
  for (auto& writer : writers_) writer->ReserveTail(cursor);
  context_->totalBlocks = cursor.Next();

  size_t sections = 0;
  for (const auto& writer : writers_) sections += writer->SectionCount();
  sections_.reserve(sections);
  for (const auto& writer : writers_) writer->AddSections(&sections_);
  // Sections never share a start block; an in-place sort keeps the peak memory down.
  std::sort(sections_.begin(), sections_.end(),
            [](const ImageSection& a, const ImageSection& b) { return a.startBlock < b.startBlock; });
}

ImageLayout::~ImageLayout() = default;

}  // namespace ziduvo::mastering
