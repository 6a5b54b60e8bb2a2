/*
 * Finds optical drives through libburn or sysfs and implements Recorder for one of them. Each
 * query gets its drive from Drive(): either the handle held since AcquireExclusiveAccess, or a
 * fresh grab that is released when the query returns. Failures leave their text in last_error_,
 * through Fail or through the grab itself. MediaBlank decides blankness and is reused by Write
 * before the stream goes to burnlib::WriteImage; overwritable media are also checked for a file
 * system because they always read as blank.
 */
#include "platform/mastering/recorder/optical_recorder.h"

#include <libburn/libburn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/mastering/recorder/burn_library.h"
#include "platform/mastering/recorder/burn_write.h"
#include "platform/mastering/media_types.h"

namespace ziduvo::mastering {

namespace fs = std::filesystem;

namespace {

constexpr int kSectorBytes = 2048;

// Strips trailing spaces, tabs and newlines, then leading spaces and tabs; all-blank input gives
// an empty string.
std::string Trimmed(std::string text) {
  size_t end = text.find_last_not_of(" \t\n");
  text.erase(end == std::string::npos ? 0 : end + 1);
  size_t begin = text.find_first_not_of(" \t");
  return begin == std::string::npos ? std::string() : text.substr(begin);
}

// A name for the drive that survives renumbering of /dev/sr*, from udev's links.
std::string PersistentId(const std::string& node) {
  std::error_code ec;
  // Resolved so it can be compared with each link's target; a node that cannot be resolved is
  // returned as given.
  fs::path target = fs::canonical(node, ec);
  if (ec) return node;
  // by-id is tried before by-path. Within a folder the smallest matching path in string order
  // wins, so the same drive gets the same id on each scan.
  for (const char* folder : {"/dev/disk/by-id", "/dev/disk/by-path"}) {
    std::vector<std::string> links;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
      std::error_code link_ec;
      if (fs::canonical(entry.path(), link_ec) == target && !link_ec) links.push_back(entry.path());
    }
    if (!links.empty()) return *std::min_element(links.begin(), links.end());
  }
  return node;
}

// Reads the first line of the sysfs vendor and model files of the node's block device. A missing
// file reads as empty, so a drive with only a model gets just that model after the final trim.
std::string SysfsProductId(const std::string& node) {
  std::string name = fs::path(node).filename();
  auto read = [&](const char* field) {
    std::ifstream in("/sys/class/block/" + name + "/device/" + field);
    std::string text;
    std::getline(in, text);
    return Trimmed(text);
  };
  return Trimmed(read("vendor") + " " + read("model"));
}

// Undoes the octal escapes of /proc/self/mountinfo ("\040" for a space).
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash followed by a digit takes the next three characters as an octal number, e.g.
    // "a\040b" becomes "a b"; any other character is copied as is.
    if (text[i] == '\\' && i + 3 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::vector<std::string> MountPoints(const std::string& node) {
  struct stat st {};
  if (::stat(node.c_str(), &st) != 0) return {};
  // Mounts are matched by the device's major:minor pair, the third field of each mountinfo line;
  // e.g. major 8 and minor 16 give "8:16".
  std::string device = std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev));
  std::vector<std::string> points;
  std::ifstream in("/proc/self/mountinfo");
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string id, parent, numbers, root, point;
    fields >> id >> parent >> numbers >> root >> point;
    if (numbers == device) points.push_back(Unescape(point) + "/");
  }
  return points;
}

bool IsOverwritableProfile(int profile) {
  // These are the profiles handled by overwriting sectors instead of blanking: QuickErase zeros
  // their start, and MediaBlank checks them for a file system.
  constexpr std::array kOverwritable{0x12, 0x13, 0x1a, 0x2a, 0x43};
  return std::find(kOverwritable.begin(), kOverwritable.end(), profile) != kOverwritable.end();
}

// Overwritable media always read as blank: a volume descriptor at sector 16 tells otherwise.
bool HoldsFileSystem(burn::burn_drive* drive) {
  std::array<char, kSectorBytes> sector{};
  off_t count = 0;
  // Reads one sector at byte offset 16 × 2048 = 32768. A failed read counts as no file system, so
  // the disc stays blank.
  if (burn::burn_read_data(drive, 16 * kSectorBytes, sector.data(), kSectorBytes, &count, 2) != 1)
    return false;
  static constexpr char kIso[] = "CD001";
  static constexpr char kUdf[] = "BEA01";
  // Byte 0 of the sector is skipped, and bytes 1 to 5 are compared against each identifier.
  return std::memcmp(sector.data() + 1, kIso, 5) == 0 || std::memcmp(sector.data() + 1, kUdf, 5) == 0;
}

void WaitIdle(burn::burn_drive* drive) {
  // Polls every 100 ms with no time limit, so it returns only once the drive reports idle.
  burn::burn_progress p{};
  while (burn::burn_drive_get_status(drive, &p) != burn::BURN_DRIVE_IDLE)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// The profile of the loaded medium (0 when there is none), and its name when asked for.
int CurrentProfile(burn::burn_drive* drive, std::string* name = nullptr) {
  // The call's result is not checked: profile and name start as 0 and empty, and that is what is
  // reported if the call sets nothing.
  int profile = 0;
  char text[80] = {};
  burn::burn_disc_get_profile(drive, &profile, text);
  if (name) *name = text;
  return profile;
}

}  // namespace

std::vector<OpticalDriveInfo> ScanOpticalDrives() {
  std::vector<OpticalDriveInfo> drives;
  // Returns an empty list when the library is not ready. Otherwise the scan runs under
  // DriveListMutex and is retried every 20 ms for as long as burn_drive_scan returns 0.
  if (!burnlib::Ready()) return drives;
  std::lock_guard lock(burnlib::DriveListMutex());
  burn::burn_drive_info* infos = nullptr;
  unsigned int count = 0;
  while (burn::burn_drive_scan(&infos, &count) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (unsigned int i = 0; i < count; ++i) {
    char adr[BURN_DRIVE_ADR_LEN] = {};
    if (burn::burn_drive_get_adr(&infos[i], adr) != 1) {
      // An entry with an empty uniqueId keeps later drives at their positions, matching the
      // RecorderService rule that an empty id marks an unreadable position.
      drives.push_back({});  // position kept, id unreadable
      continue;
    }
    std::string product = Trimmed(std::string(infos[i].vendor) + " " + infos[i].product);
    // The id is the persistent link that resolves to the address, or the address itself when there
    // is none.
    drives.push_back({PersistentId(adr), adr, product});
  }
  if (infos != nullptr) burn::burn_drive_info_free(infos);  // also unlocks what the scan opened
  // Messages queued by the scan are drained, and their text is discarded.
  burnlib::DrainMessages();
  return drives;
}

// SCSI peripheral type 5 is a CD/DVD device; anything else is never opened as a recorder.
bool IsOpticalNode(const fs::path& node) {
  struct stat st {};
  // A path that is not a block device is rejected. So is one whose sysfs type file is missing or
  // unreadable, since the value then stays -1.
  if (::stat(node.c_str(), &st) != 0 || !S_ISBLK(st.st_mode)) return false;
  std::ifstream type("/sys/class/block/" + node.filename().string() + "/device/type");
  int value = -1;
  type >> value;
  return value == 5;
}

bool FindOpticalDrive(const std::string& uniqueId, OpticalDriveInfo* info) {
  // An empty id, as an unreadable scan position yields, never opens a drive.
  if (uniqueId.empty()) return false;
  std::error_code ec;
  // Any path that resolves to an optical block device is accepted, e.g. a by-id link or /dev/sr0.
  // The given string, not the resolved node, becomes uniqueId, so one drive can be found under
  // several ids.
  fs::path node = fs::canonical(uniqueId, ec);
  if (ec || !IsOpticalNode(node)) return false;
  *info = {uniqueId, node.string(), SysfsProductId(node.string())};
  return true;
}

std::vector<std::string> OpticalRecorder::VolumePaths() const {
  // The device node comes first, then each of its mount points, each ending in '/'.
  std::vector<std::string> paths{info_.deviceNode};
  for (std::string& point : MountPoints(info_.deviceNode)) paths.push_back(std::move(point));
  return paths;
}

HRESULT OpticalRecorder::Fail(HRESULT result, std::string text) {
  last_error_ = std::move(text);
  return result;
}

burn::burn_drive* OpticalRecorder::Drive(std::unique_ptr<burnlib::GrabbedDrive>* scoped) {
  // While exclusive access is held, the held handle is used and *scoped stays empty. Otherwise a
  // failed grab leaves its text in last_error_ and returns null.
  if (held_) return held_->drive();
  *scoped = burnlib::GrabbedDrive::Grab(info_.deviceNode, &last_error_);
  return *scoped ? (*scoped)->drive() : nullptr;
}

// Grabs the drive (unless it is held) just to list profiles, so this is false when the grab fails
// as well as when no writable profile is supported.
bool OpticalRecorder::CanWriteData() { return !SupportedMediaTypes().empty(); }

std::vector<MediaType> OpticalRecorder::SupportedMediaTypes() {
  std::unique_ptr<burnlib::GrabbedDrive> scoped;
  burn::burn_drive* drive = Drive(&scoped);
  if (drive == nullptr) return {};
  int count = 0;
  int profiles[64] = {};
  char current[64] = {};
  burn::burn_drive_get_all_profiles(drive, &count, profiles, current);
  std::vector<MediaType> types;
  for (int i = 0; i < count; ++i) {
    MediaType type = media::FromProfile(profiles[i]);
    // A profile is kept only when it is writable and mapped. Profiles sharing a type, e.g. 0x13
    // and 0x14, are listed once, in the drive's order.
    if (!media::IsWritableProfile(profiles[i]) || type == MediaType::kUnknown) continue;
    if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
  }
  return types;
}

HRESULT OpticalRecorder::CurrentMediaType(MediaType* type) {
  std::unique_ptr<burnlib::GrabbedDrive> scoped;
  burn::burn_drive* drive = Drive(&scoped);
  if (drive == nullptr) return kRecorderFailure;
  int profile = CurrentProfile(drive);
  *type = burn::burn_disc_get_status(drive) == burn::BURN_DISC_EMPTY ? MediaType::kUnknown
                                                                     : media::FromProfile(profile);
  return 0;
}

HRESULT OpticalRecorder::TotalSectors(uint32_t* sectors) {
  std::unique_ptr<burnlib::GrabbedDrive> scoped;
  burn::burn_drive* drive = Drive(&scoped);
  if (drive == nullptr) return kRecorderFailure;
  switch (burn::burn_disc_get_status(drive)) {
    case burn::BURN_DISC_BLANK:
      *sectors = static_cast<uint32_t>(burn::burn_disc_available_space(drive, nullptr) / kSectorBytes);
      return 0;
    case burn::BURN_DISC_APPENDABLE: {
      int start = 0;
      int next = 0;
      // For an appendable disc the total is the next writable address plus the remaining sectors,
      // e.g. next 100000 with 409600000 bytes free gives 100000 + 200000 = 300000.
      burn::burn_disc_track_lba_nwa(drive, nullptr, 0, &start, &next);
      *sectors = static_cast<uint32_t>(next + burn::burn_disc_available_space(drive, nullptr) / kSectorBytes);
      return 0;
    }
    case burn::BURN_DISC_FULL: {
      int capacity = 0;
      // A full disc reports its read capacity. If that call fails, it ends at the same
      // unreadable-disc error as an empty disc or any other status.
      if (burn::burn_get_read_capacity(drive, &capacity, 0) != 1) break;
      *sectors = static_cast<uint32_t>(capacity);
      return 0;
    }
    default:
      break;
  }
  return Fail(kMediaUnreadable, "No readable disc in the drive.");
}

HRESULT OpticalRecorder::IsMediaBlank(bool* blank) {
  std::unique_ptr<burnlib::GrabbedDrive> scoped;
  burn::burn_drive* drive = Drive(&scoped);
  if (drive == nullptr) return kRecorderFailure;
  return MediaBlank(drive, blank);
}

HRESULT OpticalRecorder::MediaBlank(burn::burn_drive* drive, bool* blank) {
  // Blank status counts as blank unless the medium is overwritable and holds an ISO or UDF
  // descriptor. Appendable and full discs are never blank, and any other status is an error.
  switch (burn::burn_disc_get_status(drive)) {
    case burn::BURN_DISC_BLANK: {
      int profile = CurrentProfile(drive);
      *blank = !(IsOverwritableProfile(profile) && HoldsFileSystem(drive));
      return 0;
    }
    case burn::BURN_DISC_APPENDABLE:
    case burn::BURN_DISC_FULL:
      *blank = false;
      return 0;
    default:
      return Fail(kMediaUnreadable, "No readable disc in the drive.");
  }
}

HRESULT OpticalRecorder::QuickErase() {
  std::unique_ptr<burnlib::GrabbedDrive> scoped;
  burn::burn_drive* drive = Drive(&scoped);
  if (drive == nullptr) return kRecorderFailure;
  int profile = CurrentProfile(drive);
  // On overwritable media the first 32 sectors (65536 bytes) are overwritten with zeros. This
  // covers sector 16, where HoldsFileSystem looks, so the disc then reads as blank.
  if (IsOverwritableProfile(profile)) {
    // Nothing to blank: wiping the volume descriptors makes the disc read as empty.
    std::vector<char> zeros(32 * kSectorBytes, 0);
    if (burn::burn_random_access_write(drive, 0, zeros.data(), static_cast<off_t>(zeros.size()), 1) != 1)
      return Fail(kRecorderFailure, burnlib::DrainMessages());
    return 0;
  }
  if (burn::burn_disc_erasable(drive) != 1) return Fail(kMediaNotSupported, "The disc cannot be erased.");
  // The argument 1 requests a fast blank. The call only starts the job, so WaitIdle blocks until
  // it ends and burn_drive_wrote_well then tells whether it succeeded.
  burn::burn_disc_erase(drive, 1);
  WaitIdle(drive);
  std::string messages = burnlib::DrainMessages();
  if (burn::burn_drive_wrote_well(drive) != 1) return Fail(kRecorderFailure, messages);
  return 0;
}

HRESULT OpticalRecorder::AcquireExclusiveAccess(const std::string& clientName) {
  (void)clientName;
  // Asking again while held succeeds without a second grab. A failed grab returns kRecorderLocked,
  // with the grab's text in last_error_.
  if (held_) return 0;
  held_ = burnlib::GrabbedDrive::Grab(info_.deviceNode, &last_error_);
  return held_ ? 0 : kRecorderLocked;
}

HRESULT OpticalRecorder::Write(ImageStream& image, const WriteOptions& options,
                               const WriteListener& listener) {
  // Reset at the start, so a CancelWrite aimed at an earlier write does not end this one.
  cancel_ = false;
  std::unique_ptr<burnlib::GrabbedDrive> scoped;
  burn::burn_drive* drive = Drive(&scoped);
  if (drive == nullptr) return kRecorderFailure;
  std::string name;
  int profile = CurrentProfile(drive, &name);
  // The checks run in order: writable profile, blank medium, then image size against available
  // bytes. Each failure returns before WriteImage starts.
  if (!media::IsWritableProfile(profile))
    return Fail(kMediaNotSupported, "The drive cannot write " + name + " media.");
  bool blank = false;
  if (HRESULT result = MediaBlank(drive, &blank); result != 0) return result;
  if (!blank) return Fail(kMediaNotBlank, "The disc is not blank.");
  if (image.TotalBytes() > static_cast<uint64_t>(burn::burn_disc_available_space(drive, nullptr)))
    return Fail(kStreamTooLarge, "The image is larger than the disc.");
  burnlib::WriteSettings settings;
  settings.leaveAppendable = !options.closeMedia;
  std::string error;
  HRESULT result = burnlib::WriteImage(drive, image, settings, listener, cancel_, &error);
  // WriteImage's text replaces last_error_ only on failure; a success leaves the earlier text in
  // place.
  if (result != 0) last_error_ = error;
  return result;
}

void OpticalRecorder::Eject() {
  // While held, the held handle is marked with EjectOnRelease. Otherwise a handle is grabbed just
  // to be marked, and it is released when this call returns. A failed grab only sets last_error_.
  if (held_) {
    held_->EjectOnRelease();
    return;
  }
  auto scoped = burnlib::GrabbedDrive::Grab(info_.deviceNode, &last_error_);
  if (scoped) scoped->EjectOnRelease();
}

}  // namespace ziduvo::mastering
