/*
 * Implements two sub-commands that share one enumeration of disks. disks prints each disk followed
 * by its rows (volumes, unallocated gaps, raw disks), and backup copies one row or a whole disk
 * sector by sector into an image file. Enumerate adds any image files given on the command line,
 * refreshes the enumerator and collects its rows in order, so both commands see the same
 * numbering. Backup parses the row choice and finds the row, then works out the image size and
 * asks CheckImageDestination whether the output can take it. Finally it runs CRawDiskCopier with a
 * cancellable progress bar that shows speed.
 */
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/status.h"
#include "cli/command.h"
#include "cli/progress.h"
#include "imaging/destination_check.h"
#include "imaging/disk_enumerator.h"
#include "imaging/raw_disk_copier.h"

// `disks` lists what the byte-backup page lists; `backup` copies one of its rows into an image.
namespace ziduvo::cli {
namespace {

using imaging::CDiskEnumerator;
using imaging::RowKind;
using imaging::VolumeInfo;

constexpr const char* kBackup = "backup";
constexpr const char* kBackupUsage = "--row K|DN -o FILE.img [DISK-IMAGE...]";

struct Listing {
  std::vector<VolumeInfo> rows;
  std::vector<int32_t> diskNumbers;  // in listing order
};

Listing Enumerate(CDiskEnumerator& enumerator, const std::vector<std::string>& images) {
  // Image files are added before Refresh so that they are listed along with the disks.
  for (const std::string& image : images) enumerator.AddImageFile(image);
  enumerator.Refresh();
  Listing listing;
  VolumeInfo row;
  while (enumerator.NextVolume(&row)) {
    // A disk number is appended only when it differs from the previous row's, so rows on disks 0,
    // 0, 1 give [0, 1].
    if (listing.diskNumbers.empty() || listing.diskNumbers.back() != row.diskNumber)
      listing.diskNumbers.push_back(row.diskNumber);
    listing.rows.push_back(row);
  }
  return listing;
}

// Image files have one path for all their partitions; the number tells them apart.
std::string DeviceText(const VolumeInfo& row) {
  if (row.kind == RowKind::kVolume && row.devicePath == row.diskPath && row.partitionNumber > 0)
    return row.devicePath + " (partition " + std::to_string(row.partitionNumber) + ")";
  // A gap shows an inclusive sector range, so start 2048 and length 1024 give "sectors 2048-3071".
  if (row.kind == RowKind::kGap)
    return row.devicePath + " (sectors " + std::to_string(row.start) + "-" + std::to_string(row.start + row.length - 1) + ")";
  return row.devicePath;
}

std::string KindText(const VolumeInfo& row) {
  if (row.kind == RowKind::kGap) return "(unallocated)";
  if (row.kind == RowKind::kRawDisk) return "(raw disk)";
  return row.fileSystem;
}

// Every argument starting with '-' is refused, and the rest are image files. The output is
// tab-separated: one header line per disk, then one line per row.
int ListDisks(const std::vector<std::string>& args) {
  for (const std::string& arg : args) {
    if (!arg.empty() && arg[0] == '-') {
      return UsageError("disks", "unknown option " + arg, "[DISK-IMAGE...]");
    }
  }
  CDiskEnumerator enumerator;
  Listing listing = Enumerate(enumerator, args);
  int32_t shownDisk = -1;
  for (const VolumeInfo& row : listing.rows) {
    // A disk header is printed whenever the disk number changes, and since shownDisk starts at -1
    // the first row always gets one.
    if (row.diskNumber != shownDisk) {
      shownDisk = row.diskNumber;
      // Headers are 1-based, so disk 0 prints as D1, which is the D form that backup accepts.
      std::printf("D%d\t%s\t%s\t%s\t\t\n", row.diskNumber + 1, enumerator.DiskPath(row.diskNumber).c_str(),
                  FormatSize(int64_t(enumerator.DiskSizeBytes(row.diskNumber))).c_str(),
                  enumerator.IsRemovableDisk(row.diskNumber) ? "(removable disk)" : "(disk)");
    }
    std::printf("%u\t%s\t%s\t%s\t%s\t%s\n", row.number, DeviceText(row).c_str(),
                FormatSize(int64_t(row.totalBytes)).c_str(), KindText(row).c_str(), row.label.c_str(),
                row.mountPoint.c_str());
  }
  // An empty listing still exits with success, with the note going to stderr.
  if (listing.rows.empty()) std::fprintf(stderr, "ziduvo-cli disks: no disks found\n");
  return kExitSuccess;
}

struct BackupArgs {
  std::string row;
  std::string output;
  std::vector<std::string> images;
};

std::string ParseBackupArgs(const std::vector<std::string>& args, BackupArgs* out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--row" || a == "-o") {
      if (i + 1 >= args.size()) return a + " needs a value";
      (a == "-o" ? out->output : out->row) = args[++i];
    } else if (a == "--") {
      out->images.insert(out->images.end(), args.begin() + long(i) + 1, args.end());
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      return "unknown option " + a;
    } else {
      out->images.push_back(a);
    }
  }
  if (out->row.empty()) return "--row K is required (see ziduvo-cli disks)";
  if (out->output.empty()) return "-o FILE.img is required";
  return "";
}

// Accepts only 1 to 9 decimal digits, so stol never sees a sign, a space or a value too big for a
// long.
bool ParseNumber(const std::string& text, long* value) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  *value = std::stol(text);
  return true;
}

// Maps a destination message id to text, and any other id falls back to the free-space message.
std::string RefusalText(const std::string& messageId) {
  if (messageId == imaging::kMsgSameDrive) return "the image cannot be saved on the drive that is being copied; choose a folder on another drive";
  if (messageId == imaging::kMsgFatLimit) return "the image is 2 GiB or larger, more than the FAT file system of the destination can hold";
  if (messageId == imaging::kMsgFat32Limit) return "the image is 4 GiB or larger, more than the FAT32 file system of the destination can hold";
  return "there is not enough free space at the destination";
}

int Backup(const std::vector<std::string>& args) {
  BackupArgs options;
  if (std::string why = ParseBackupArgs(args, &options); !why.empty()) return UsageError(kBackup, why, kBackupUsage);

  CDiskEnumerator enumerator;
  Listing listing = Enumerate(enumerator, options.images);
  // "D2" is the whole of disk 2; a plain number is a row.
  imaging::ImageSource source;
  long number = 0;
  // row[0] exists here because ParseBackupArgs refused an empty --row. "D2" leaves "2" to parse,
  // while a bare "D" leaves empty text and is refused.
  const bool wholeDisk = options.row[0] == 'D' || options.row[0] == 'd';
  if (!ParseNumber(wholeDisk ? options.row.substr(1) : options.row, &number))
    return UsageError(kBackup, "--row takes a row number or D and a disk number, as ziduvo-cli disks lists them",
                      kBackupUsage);
  const VolumeInfo* chosen = nullptr;
  for (const VolumeInfo& row : listing.rows) {
    // A whole-disk choice takes the first row whose disk number plus one matches, so D2 picks the
    // first row of disk 1; a plain number must equal the row's own number.
    if (wholeDisk ? row.diskNumber + 1 == number : row.number == number) {
      chosen = &row;
      break;
    }
  }
  if (!chosen) return Fail(kBackup, "there is no row " + options.row + "; ziduvo-cli disks lists them");
  source.row = *chosen;
  source.wholeDisk = wholeDisk;

  // By default the region is the chosen row's sectors from its start, and the image size is the
  // sector count times the sector size.
  imaging::CopyRegion region{chosen->diskPath, chosen->bytesPerSector, uint64_t(chosen->start), uint64_t(chosen->length)};
  uint64_t imageBytes = region.sectorCount * region.bytesPerSector;
  if (wholeDisk) {
    // For a whole disk the region starts at 0 with a sector count of 0. The size comes from
    // GetDiskLength, or from DiskSizeBytes when that call returns nonzero.
    region = {enumerator.DiskPath(chosen->diskNumber), chosen->bytesPerSector, 0, 0};
    if (enumerator.GetDiskLength(chosen->diskNumber, &imageBytes) != 0)
      imageBytes = enumerator.DiskSizeBytes(chosen->diskNumber);
  }
  if (std::string refusal = imaging::CheckImageDestination(enumerator, source, imageBytes, options.output);
      !refusal.empty())
    return Fail(kBackup, options.output + ": " + RefusalText(refusal));

  imaging::CRawDiskCopier copier;
  CommandProgress progress;
  const auto started = std::chrono::steady_clock::now();
  // done is multiplied by the sector size, so it is counted in sectors and the speed comes out in
  // bytes per second.
  const double sectorBytes = region.bytesPerSector;
  copier.SetProgress([&](void*, int32_t percent, uint64_t done, uint64_t, int32_t secondsLeft) {
    if (CommandProgress::CancelRequested()) return kCancelled;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    progress.Show(percent, secondsLeft, seconds > 0 ? double(done) * sectorBytes / seconds : 0);
    return 0;
  });
  const int32_t result = copier.Copy(region, options.output, nullptr);
  progress.EndLine();
  // A cancel is checked first, and any other nonzero result is described from copier.failure().
  if (result == kCancelled) return Cancelled(kBackup, "cancelled; no image written");
  if (result != 0) return Fail(kBackup, imaging::DescribeCopyFailure(copier.failure()));
  std::printf("%s\n", options.output.c_str());
  return kExitSuccess;
}

// Two registrations in this file add both commands to the list.
CommandRegistration disksCommand({"disks", "[DISK-IMAGE...]",
                                  "list disks, partitions, unallocated space and raw disks, numbered for backup; "
                                  "disk image files are listed as disks of their own",
                                  ListDisks});
CommandRegistration backupCommand({"backup", kBackupUsage,
                                   "copy row K (or disk N, as DN) sector by sector into an image file", Backup});

}  // namespace
}  // namespace ziduvo::cli
