/*
 * Reads udev's record for one block device: a file named "b" plus "major:minor" that holds
 * "E:KEY=value" property lines. It picks out the file system type, the version and the encoded
 * label, and decodes the label's \xNN escapes into raw bytes.
 */
#include "platform/storage/udev_database.h"

#include <cctype>
#include <fstream>
#include <string>

namespace ziduvo::storage {
namespace {

// udev writes unsafe bytes of a label as \xNN.
std::string DecodeHexEscapes(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2])) && std::isxdigit(static_cast<unsigned char>(text[i + 3]))) {
      // Example: "My\x20Disk" becomes "My Disk"; the two hex digits give one byte.
      out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

FileSystemProbe ReadUdevFileSystem(const std::string& udevDataFolder, const std::string& devNumber) {
  FileSystemProbe probe;
  // Without a device number there is no file name to open, so an empty probe is returned.
  if (devNumber.empty()) return probe;
  std::ifstream in(udevDataFolder + "/b" + devNumber);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("E:ID_FS_TYPE=", 0) == 0) probe.type = line.substr(13);
    else if (line.rfind("E:ID_FS_VERSION=", 0) == 0) probe.version = line.substr(16);
    else if (line.rfind("E:ID_FS_LABEL_ENC=", 0) == 0) probe.label = DecodeHexEscapes(line.substr(18));
  }
  return probe;
}

}  // namespace ziduvo::storage
