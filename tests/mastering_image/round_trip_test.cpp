// Images of generated trees, extracted again by programs that share no code with ours.

#include <filesystem>
#include <random>

#include "gtest/gtest.h"
#include "platform/mastering/image/file_system_image.h"
#include "platform/mastering/image/fsi_types.h"
#include "tests/mastering_image/image_test_support.h"

namespace ziduvo::testing {
namespace {

using mastering::kFsiIso9660;
using mastering::kFsiJoliet;
using mastering::kFsiUdf;

// Each generator output is cut to one char, so any byte value can occur, and the same generator
// state gives the same bytes.
std::string RandomBytes(std::mt19937& random, size_t size) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = char(random());
  return bytes;
}

// Names with spaces, UTF-8, 100 characters, a tree ten levels deep, empty files and folders
// and a folder of a thousand files. No two names of a folder meet under ISO 9660 rules, so
// the names each file system shows can be predicted.
void MakeTree(const std::string& root) {
  // The fixed seed makes the contents the same on every run. Six files in the root, one at each of
  // ten levels and a thousand in many make 1016 files; empty folder, many, the ten levels and the
  // root make 13 folders, the counts udfinfo is checked against.
  std::mt19937 random(20261212);
  WriteFile(root + "/song with spaces.mp3", RandomBytes(random, 70'000));
  WriteFile(root + "/Ünïcode – déjà vu.txt", RandomBytes(random, 2'049));
  WriteFile(root + "/日本語の歌.flac", RandomBytes(random, 4'096));
  WriteFile(root + "/" + std::string(96, 'L') + ".mp3", RandomBytes(random, 10));
  WriteFile(root + "/empty file", "");
  WriteFile(root + "/no_extension", RandomBytes(random, 1));
  std::filesystem::create_directories(root + "/empty folder");
  std::string deep = root;
  for (int level = 1; level <= 10; ++level) {
    deep += "/level " + std::to_string(level);
    WriteFile(deep + "/file at " + std::to_string(level) + ".bin", RandomBytes(random, 100u * level));
  }
  for (int i = 0; i < 1000; ++i) {
    // Sizes run from 0 to 2999 bytes, so some of these files can be empty as well.
    WriteFile(root + "/many/f" + std::to_string(i) + ".dat", RandomBytes(random, random() % 3000));
  }
}

// What ISO 9660 makes of a name: upper case d-characters, 31 at most, one dot before an
// extension of at most 8. (The tree avoids the names where uniqueness would step in.)
std::string IsoName(const std::string& name, bool isDirectory) {
  auto dChars = [](const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      unsigned char c = text[i];
      // Continuation bytes are dropped and the lead byte becomes '_', so the Ü of Ünïcode turns
      // into a single '_'.
      if ((c & 0xC0) == 0x80) continue;  // one '_' per UTF-8 character
      if (c >= 'a' && c <= 'z') out += char(c - 32);
      else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') out += char(c);
      else out += '_';
    }
    return out;
  };
  size_t dot = name.rfind('.');
  // Folders, names without a dot and names starting with one keep the whole name cut to 31, so
  // level 1 becomes LEVEL_1.
  if (isDirectory || dot == std::string::npos || dot == 0) return dChars(name).substr(0, 31);
  std::string extension = dChars(name.substr(dot + 1)).substr(0, 8);
  std::string stem = dChars(name.substr(0, dot));
  // The stem gets what is left of 30 after the extension: 96 L's with .mp3 give 27 L's plus .MP3,
  // 31 characters in all.
  return stem.substr(0, 30 - extension.size()) + "." + extension;
}

// Each component is mapped on its own, with isDirectory looked up by the prefix walked so far.
// This relies on ListTree listing every ancestor folder; at() throws if one is absent.
TreeListing IsoListing(const TreeListing& source) {
  TreeListing out;
  for (const auto& [path, digest] : source) {
    std::filesystem::path relative(path);
    std::string mapped;
    std::filesystem::path walked;
    for (auto part = relative.begin(); part != relative.end(); ++part) {
      walked /= *part;
      bool isDirectory = source.at(walked.string()) == "dir";
      mapped += (mapped.empty() ? "" : "/") + IsoName(part->string(), isDirectory);
    }
    // Two names mapping alike would overwrite each other here; MakeTree avoids such pairs.
    out[mapped] = digest;
  }
  return out;
}

// fileSystems is a mask of kFsi bits; readers lists the outside programs that must extract the
// image.
struct Combination {
  uint32_t fileSystems;
  std::vector<Reader> readers;
  bool isoNames;  // the ISO 9660 readers see ISO names (no Joliet)
};

// gtest prints the parameter with this instead of its raw bytes.
void PrintTo(const Combination& combination, std::ostream* out) { *out << "file systems " << combination.fileSystems; }

class RoundTrip : public ::testing::TestWithParam<Combination> {
 protected:
  // The tree and its listing are built once and shared by all seven combinations; they are statics
  // because the suite hooks are static.
  static void SetUpTestSuite() {
    scratch_ = new ScratchFolder;
    MakeTree(*scratch_ / "source");
    source_ = new TreeListing(ListTree(*scratch_ / "source"));
  }
  static void TearDownTestSuite() {
    delete source_;
    delete scratch_;
  }
  static ScratchFolder* scratch_;
  static TreeListing* source_;
};

ScratchFolder* RoundTrip::scratch_ = nullptr;
TreeListing* RoundTrip::source_ = nullptr;

TEST_P(RoundTrip, EveryReaderSeesEveryNameAndByte) {
  const Combination& combination = GetParam();
  // The mask is in the file name, so each combination writes its own image.
  std::string image = *scratch_ / ("image " + std::to_string(combination.fileSystems) + ".iso");
  mastering::FileSystemImage fsi;
  ASSERT_EQ(fsi.SetFileSystemsToCreate(combination.fileSystems), 0);
  fsi.SetVolumeName("Round trip");
  ASSERT_EQ(fsi.Root().AddTree(*scratch_ / "source", false), 0);
  WriteImage(fsi, image);

  for (Reader reader : combination.readers) {
    SCOPED_TRACE(ReaderName(reader));
    // Reader names go into the folder name, so each reader extracts into a folder of its own.
    std::string out = *scratch_ / ("out " + std::to_string(combination.fileSystems) + " " + ReaderName(reader));
    ASSERT_TRUE(Extract(reader, image, out));
    // UDF readers always see the source names; ISO 9660 readers see mapped names only when the
    // image has no Joliet tree.
    bool isoNames = combination.isoNames && !ReadsUdf(reader);
    EXPECT_EQ(ListTree(out), isoNames ? IsoListing(*source_) : *source_);
    // Each extraction is removed, so the scratch folder does not grow with every reader.
    std::filesystem::remove_all(out);
  }
  if (combination.fileSystems & kFsiUdf) {
    std::string info;
    ASSERT_EQ(RunCommand("udfinfo " + Quote(image), &info), 0) << info;
    // These are the 1016 files and 13 folders that MakeTree creates; closed integrity and the
    // label show that the UDF descriptors were completed.
    EXPECT_NE(info.find("numfiles=1016\n"), std::string::npos) << info;
    EXPECT_NE(info.find("numdirs=13\n"), std::string::npos) << info;
    EXPECT_NE(info.find("integrity=closed\n"), std::string::npos) << info;
    EXPECT_NE(info.find("label=Round trip\n"), std::string::npos) << info;
  }
  std::filesystem::remove(image);
}

// No UDF reader is listed, since these serve images without UDF.
const std::vector<Reader> kIsoReaders{Reader::kSevenZipIso, Reader::kBsdtar, Reader::kOsirrox, Reader::kPycdlib};
// pycdlib reads no image without ISO 9660's primary descriptor, so not a UDF-only one.
const std::vector<Reader> kAllReaders{Reader::kSevenZipUdf, Reader::kSevenZipIso, Reader::kBsdtar, Reader::kOsirrox,
                                      Reader::kPycdlib, Reader::kPycdlibUdf};

// Cases with ISO 9660 and no Joliet pass true, so their ISO readers expect mapped names; test
// names are Fs followed by the mask.
INSTANTIATE_TEST_SUITE_P(
    AllFileSystems, RoundTrip,
    ::testing::Values(Combination{kFsiIso9660, kIsoReaders, true},
                      Combination{kFsiJoliet, kIsoReaders, false},
                      Combination{kFsiIso9660 | kFsiJoliet, kIsoReaders, false},
                      Combination{kFsiUdf, {Reader::kSevenZipUdf}, false},
                      Combination{kFsiIso9660 | kFsiUdf,
                                  {Reader::kSevenZipUdf, Reader::kSevenZipIso, Reader::kBsdtar, Reader::kPycdlib,
                                   Reader::kPycdlibUdf},
                                  true},
                      Combination{kFsiJoliet | kFsiUdf,
                                  {Reader::kSevenZipUdf, Reader::kBsdtar, Reader::kPycdlib, Reader::kPycdlibUdf},
                                  false},
                      Combination{kFsiIso9660 | kFsiJoliet | kFsiUdf, kAllReaders, false}),
    [](const auto& info) { return "Fs" + std::to_string(info.param.fileSystems); });

}  // namespace
}  // namespace ziduvo::testing
