#pragma once
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/mastering/image/image_section.h"
#include "platform/mastering/image/image_tree.h"

namespace ziduvo::mastering {

// What every writer reads: the tree, the chosen file systems, the volume name and the time
// the image was made.
struct ImageContext {
  ImageTree tree;
  uint32_t fileSystems = 0;
  std::string volumeName;
  timespec created{};
  uint64_t totalBlocks = 0;  // known once every writer has reserved its blocks
};

// The finished plan of one image: every block assigned, the sections in block order. Made
// once by CreateResultImage and shared, read-only, by every stream over the image.
class ImageLayout {
 public:
  // `root` is kept, and must not change, for as long as the layout lives. `created` is
  // recorded as the volume's time and dates the folders that have none of their own.
  ImageLayout(std::shared_ptr<const FsiDirectoryItem> root, uint32_t fileSystems, std::string volumeName,
              timespec created);
  ~ImageLayout();

  uint64_t TotalBlocks() const { return context_->totalBlocks; }
  const std::vector<ImageSection>& Sections() const { return sections_; }
  const ImageTree& Tree() const { return context_->tree; }

 private:
  std::shared_ptr<const FsiDirectoryItem> root_;
  std::unique_ptr<ImageContext> context_;
  std::vector<std::unique_ptr<ImageWriter>> writers_;
  std::vector<ImageSection> sections_;
};

}  // namespace ziduvo::mastering
