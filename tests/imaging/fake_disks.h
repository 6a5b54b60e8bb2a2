/*
 * Builds image files in a scratch folder with sfdisk, mkfs and dd. It adds a matching fake sysfs
 * tree, a /dev folder of links, a mountinfo file and a udev path, all gathered in a StorageRoots
 * that the code under test reads instead of the system paths. The constructor creates every disk
 * and writes a mountinfo in which only sda1 is mounted. Tests then add disks, rewrite mountinfo or
 * delete sysfs folders to model changes. Helpers quote shell arguments, run commands, and read or
 * write files and byte ranges, with fixed seeds keeping the random disks the same on every run.
 */
#pragma once
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/storage/storage_roots.h"
#include "tests/support/scratch_folder.h"

// A fake /sys, /dev and mountinfo whose disks are image files made with the real tools:
//   sda  44 MiB GPT: FAT32 "ZFAT" (33 MiB at 1 MiB), 3 MiB gap, ext4 "home" (4 MiB), 3 MiB tail gap
//   sdb  2 MiB of random bytes, no partition table, 4096-byte logical sectors
//   sdc  3 MiB removable, MBR with one FAT partition "STICK" from 1 MiB to the end
//   loop0, 1 MiB, left out unless the roots ask for virtual disks
// sda1 is "mounted" at a scratch folder with a space in its name.
namespace fake {

using ziduvo::testing::ReadText;
using ziduvo::testing::ScratchFolder;
using ziduvo::testing::WriteText;

inline std::string Quote(const std::string& text) {
  std::string quoted = "'";
  // Wraps the text in single quotes. An embedded quote closes the quoting, adds an escaped quote
  // and reopens it, so names with spaces, quotes or é reach the shell as one argument.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Returns the raw std::system status; callers only compare it with 0.
inline int Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// The command's standard output; its standard error is dropped.
inline std::string Output(const std::string& command) {
  std::string text;
  // A failed popen yields an empty string.
  if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // Every written file ends in a newline, as sysfs attribute files do.
  std::ofstream(path) << text << "\n";
}

inline std::string ReadRegion(const std::string& path, uint64_t offset, uint64_t length) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  // Reading past the end returns the shorter string actually read. Callers can therefore detect a
  // file that is too short or, by asking for one byte more, too long.
  std::string data(length, '\0');
  in.read(data.data(), static_cast<std::streamsize>(length));
  data.resize(static_cast<size_t>(in.gcount()));
  return data;
}

inline void WriteRandom(const std::string& path, uint64_t bytes, uint32_t seed) {
  std::mt19937 random(seed);
  std::string data(bytes, '\0');
  // Each 32-bit draw is cut to its low byte, so the seed alone fixes the content.
  for (char& c : data) c = static_cast<char>(random());
  std::ofstream(path, std::ios::binary) << data;
}

struct Partition {
  std::string name;
  int number;
  uint64_t startSector;  // 512-byte units, as sysfs has them
  uint64_t sectors;
  std::string devNumber;
};

inline constexpr uint64_t kMiB = 1 << 20;

class FakeDisks {
 public:
  FakeDisks() {
    // Roots are set before any disk is added, because AddDisk writes under roots.sysRoot and
    // roots.devRoot.
    roots.sysRoot = root / "sys";
    roots.devRoot = root / "dev";
    roots.mountInfo = root / "mountinfo";
    roots.udevData = root / "udev";
    std::filesystem::create_directories(roots.devRoot);
    // The space and é in the mount folder exercise mountinfo escaping and non-ASCII paths.
    fatMount = root / "mnt fat é";
    std::filesystem::create_directories(fatMount);
    MakeGptDisk();
    MakeRawDisk();
    MakeRemovableDisk();
    WriteRandom(root / "loop0.img", kMiB, 4);
    AddDisk("loop0", root / "loop0.img", kMiB, "7:0", "40", 512, false, {});
    WriteMountInfo({"28 1 254:0 / / rw,relatime - ext4 /dev/vda rw",
                    "40 28 8:1 / " + Escape(fatMount) + " rw,relatime shared:5 - vfat /dev/sda1 rw"});
  }

  // Adds a disk to the fake sysfs and its node to the fake /dev.
  void AddDisk(const std::string& name, const std::string& image, uint64_t bytes, const std::string& devNumber,
               const std::string& sequence, uint32_t sectorSize, bool removable,
               const std::vector<Partition>& partitions) {
    const std::string folder = roots.sysRoot + "/block/" + name;
    // Clearing the folder first lets a disk be added again under a used name without stale
    // partitions.
    std::filesystem::remove_all(folder);
    // sysfs gives sizes in 512-byte units whatever the logical sector size, so sdb's 2 MiB is
    // written as 4096.
    WriteFile(folder + "/size", std::to_string(bytes / 512));
    WriteFile(folder + "/dev", devNumber);
    WriteFile(folder + "/diskseq", sequence);
    WriteFile(folder + "/removable", removable ? "1" : "0");
    WriteFile(folder + "/queue/logical_block_size", std::to_string(sectorSize));
    for (const Partition& p : partitions) {
      WriteFile(folder + "/" + p.name + "/partition", std::to_string(p.number));
      WriteFile(folder + "/" + p.name + "/start", std::to_string(p.startSector));
      WriteFile(folder + "/" + p.name + "/size", std::to_string(p.sectors));
      WriteFile(folder + "/" + p.name + "/dev", p.devNumber);
    }
    // create_symlink fails if the link already exists, so any old node is removed first.
    std::filesystem::remove(roots.devRoot + "/" + name);
    std::filesystem::create_symlink(image, roots.devRoot + "/" + name);
  }

  void WriteMountInfo(const std::vector<std::string>& lines) {
    std::ofstream out(roots.mountInfo);
    for (const std::string& line : lines) out << line << "\n";
  }

  static std::string Escape(const std::string& path) {
    std::string escaped;
    // mountinfo writes a space in a path as the octal escape \040; other characters are left as
    // they are.
    for (char c : path) escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
    return escaped;
  }

  // scratch must be declared before root, and root before the paths below, because members are
  // initialized in declaration order.
  ScratchFolder scratch;
  const std::filesystem::path root{scratch.str()};
  ziduvo::storage::StorageRoots roots;
  std::string fatMount;
  std::string gptDisk = root / "gpt disk.img";
  std::string rawDisk = root / "raw.img";
  std::string stickDisk = root / "stick.img";

  static constexpr uint64_t kFatStart = 2048, kFatSectors = 33 * 2048;
  // kExtStart = 2048 + 67584 + 6144 = 75776; the ext4 partition ends at sector 83968, leaving 6144
  // sectors before 44 MiB.
  static constexpr uint64_t kExtStart = kFatStart + kFatSectors + 3 * 2048, kExtSectors = 4 * 2048;
  static constexpr uint64_t kGptBytes = 44 * kMiB;

 private:
  void MakeGptDisk() {
    const std::string fat = root / "fat.part", ext = root / "ext.part", content = root / "content";
    std::filesystem::create_directories(content);
    WriteText(content + "/notes.txt", "ext4 file body\n");
    WriteText(root / "hello.txt", "fat file body\n");
    // truncate makes a sparse 44 MiB file for sfdisk to write the GPT into.
    Check(Run("truncate -s " + std::to_string(kGptBytes) + " " + Quote(gptDisk)));
    Check(Run("printf 'label: gpt\\nstart=" + std::to_string(kFatStart) + ", size=" + std::to_string(kFatSectors) +
              ", type=EBD0A0A2-B9E5-4433-87C0-68B6B72699C7\\nstart=" + std::to_string(kExtStart) +
              ", size=" + std::to_string(kExtSectors) + ", type=L\\n' | sfdisk -q " + Quote(gptDisk)));
    Check(Run("truncate -s 33M " + Quote(fat) + " && mkfs.vfat -F 32 -n ZFAT " + Quote(fat) + " && mcopy -i " +
              Quote(fat) + " " + Quote(root / "hello.txt") + " ::/HELLO.TXT"));
    // -d copies the content folder into the new file system, so notes.txt is present without
    // mounting.
    Check(Run("mkfs.ext4 -q -F -L home -d " + Quote(content) + " " + Quote(ext) + " 4M"));
    // notrunc keeps the disk's full length and its backup GPT; sparse skips writing zero blocks.
    Check(Run("dd if=" + Quote(fat) + " of=" + Quote(gptDisk) + " bs=512 seek=" + std::to_string(kFatStart) +
              " conv=notrunc,sparse"));
    Check(Run("dd if=" + Quote(ext) + " of=" + Quote(gptDisk) + " bs=512 seek=" + std::to_string(kExtStart) +
              " conv=notrunc,sparse"));
    AddDisk("sda", gptDisk, kGptBytes, "8:0", "11", 512, false,
            {{"sda1", 1, kFatStart, kFatSectors, "8:1"}, {"sda2", 2, kExtStart, kExtSectors, "8:2"}});
  }

  void MakeRawDisk() {
    WriteRandom(rawDisk, 2 * kMiB, 2);
    AddDisk("sdb", rawDisk, 2 * kMiB, "8:16", "12", 4096, false, {});
  }

  void MakeRemovableDisk() {
    const std::string part = root / "stick.part";
    // The DOS entry has no size, so sfdisk extends it to the end of the 3 MiB file, which is 4096
    // sectors from sector 2048.
    Check(Run("truncate -s 3M " + Quote(stickDisk) + " && printf 'label: dos\\nstart=2048, type=6\\n' | sfdisk -q " +
              Quote(stickDisk)));
    Check(Run("truncate -s 2M " + Quote(part) + " && mkfs.vfat -n STICK " + Quote(part) + " && dd if=" + Quote(part) +
              " of=" + Quote(stickDisk) + " bs=512 seek=2048 conv=notrunc"));
    AddDisk("sdc", stickDisk, 3 * kMiB, "8:32", "13", 512, true, {{"sdc1", 1, 2048, 4096, "8:33"}});
  }

  static void Check(int status) {
    // Any failed tool aborts construction with an exception, failing the test that made the disks.
    if (status != 0) throw std::runtime_error("making the fake disks failed");
  }
};

}  // namespace fake
