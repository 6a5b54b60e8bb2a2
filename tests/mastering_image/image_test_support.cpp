/*
 * Helpers for image tests: whole files are written and read, shell command lines run through bash
 * with single-quote escaping, and an image's stream is drained to a sparse file on disk. Trees on
 * disk and streams are reduced to values that compare directly: ListTree maps each relative path
 * to "dir" or a size:hash digest, and StreamDigest produces the same form from a stream. Extract
 * hands an image to an outside reader through RunCommand. FinishesWithin runs test work on a
 * thread and, if that work stalls, keeps opening named pipes until it can end.
 */
#include "tests/mastering_image/image_test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>
#include <sstream>

#include "gtest/gtest.h"

namespace ziduvo::testing {

// Parent folders are created first, so a file several levels below an existing folder can be
// written in one call.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened yields an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each embedded quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s' and
// the shell interprets nothing inside.
std::string Quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

int RunCommand(const std::string& commandLine, std::string* output) {
  // The line is quoted once more for bash -c, so callers may use pipes and redirections; stderr
  // joins the captured output, or both streams go to /dev/null when output is null.
  std::string line = "bash -c " + Quote(commandLine) + (output == nullptr ? " >/dev/null 2>&1" : " 2>&1");
  FILE* pipe = ::popen(line.c_str(), "r");
  if (pipe == nullptr) return -1;
  char buffer[4096];
  size_t count;
  // Reading to end of file before pclose keeps a command with much output from blocking on a full
  // pipe.
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    if (output != nullptr) output->append(buffer, count);
  }
  int status = ::pclose(pipe);
  // -1 covers both a failed popen and a command ended by a signal, so a caller comparing with 0
  // treats both as failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Work runs on its own thread while this one polls every 10 ms until the deadline. After a timeout
// the failure is recorded once, then every 50 ms each named pipe is opened for writing and closed
// again, so a reader stuck opening or reading it gets past, work ends and the thread can be
// joined. The join must stay, because the thread uses done and work by reference.
void FinishesWithin(int seconds, const std::vector<std::string>& fifos, const std::function<void()>& work) {
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work();
    done = true;
  });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!done) ADD_FAILURE() << "still waiting after " << seconds << " s: a named pipe was read";
  while (!done) {
    for (const std::string& fifo : fifos) {
      // O_NONBLOCK keeps this open from hanging when no reader holds the pipe; it then just fails
      // and is retried next round.
      int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  worker.join();
}

// Decided at compile time from the macros the compiler defines under AddressSanitizer or
// ThreadSanitizer.
bool UnderSanitizer() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#else
  return false;
#endif
}

std::string Digest(const std::string& path) {
  // FNV-1a over the bytes, with the size: enough to tell contents apart in a test.
  std::ifstream in(path, std::ios::binary);
  uint64_t hash = 1469598103934665603ull;
  uint64_t size = 0;
  char buffer[65536];
  // The condition also admits the last short read, where read fails but gcount still holds bytes;
  // a file that cannot be opened digests like an empty one.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      hash = (hash ^ static_cast<unsigned char>(buffer[i])) * 1099511628211ull;
    }
    size += uint64_t(in.gcount());
  }
  // The result is size:hash; StreamDigest builds the same string, so a file's digest equals that
  // of a stream holding the same bytes.
  return std::to_string(size) + ":" + std::to_string(hash);
}

TreeListing ListTree(const std::string& root) {
  TreeListing listing;
  // Keys are paths relative to root joined with '/', such as many/f7.dat; folders map to "dir", so
  // empty folders still appear, and the sorted map makes two listings comparable with ==.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    std::string relative = std::filesystem::relative(entry.path(), root).string();
    listing[relative] = entry.is_directory() ? "dir" : Digest(entry.path().string());
  }
  return listing;
}

// Reads the stream in 1 MiB chunks: a chunk of only zeros is skipped with lseek, leaving a hole,
// and any other chunk is written.
void WriteStreamSparse(mastering::ImageStream& stream, const std::string& imagePath) {
  int fd = ::open(imagePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  std::vector<char> buffer(1 << 20);
  static const std::vector<char> zeros(1 << 20, 0);
  uint64_t written = 0;
  while (true) {
    size_t done = 0;
    ASSERT_EQ(stream.Read(buffer.data(), buffer.size(), &done), 0) << stream.LastError();
    if (done == 0) break;
    // Only the done bytes are compared, so a short last chunk is checked against the start of
    // zeros.
    if (std::equal(buffer.begin(), buffer.begin() + long(done), zeros.begin())) {
      ASSERT_GE(::lseek(fd, off_t(done), SEEK_CUR), 0);
    } else {
      ASSERT_EQ(::write(fd, buffer.data(), done), ssize_t(done));
    }
    written += done;
  }
  ASSERT_EQ(written, stream.TotalBytes());
  // A trailing seek does not grow the file: a 3 MiB stream whose last MiB is zero leaves a 2 MiB
  // file until ftruncate sets 3 MiB.
  ASSERT_EQ(::ftruncate(fd, off_t(written)), 0);
  ::close(fd);
}

void WriteImage(mastering::FileSystemImage& image, const std::string& imagePath) {
  // The result stays in scope for as long as its stream is being written out.
  std::unique_ptr<mastering::FileSystemImageResult> result;
  ASSERT_EQ(image.CreateResultImage(&result), 0);
  std::unique_ptr<mastering::ImageStream> stream;
  ASSERT_EQ(result->ImageStream(&stream), 0);
  WriteStreamSparse(*stream, imagePath);
}

std::string StreamDigest(mastering::ImageStream& stream, size_t readSize) {
  uint64_t hash = 1469598103934665603ull;
  std::vector<unsigned char> buffer(readSize);
  size_t done = 0;
  uint64_t total = 0;
  // The loop ends at a zero-byte read or any nonzero code, so a stream that fails digests only
  // what came before; readSize changes how Read is called, not the digest.
  while (stream.Read(buffer.data(), buffer.size(), &done) == 0 && done > 0) {
    for (size_t i = 0; i < done; ++i) hash = (hash ^ buffer[i]) * 1099511628211ull;
    total += done;
  }
  return std::to_string(total) + ":" + std::to_string(hash);
}

const char* ReaderName(Reader reader) {
  switch (reader) {
    case Reader::kSevenZipIso: return "7z -tiso";
    case Reader::kSevenZipUdf: return "7z -tudf";
    case Reader::kBsdtar: return "bsdtar";
    case Reader::kOsirrox: return "osirrox";
    case Reader::kPycdlib: return "pycdlib";
    case Reader::kPycdlibUdf: return "pycdlib udf";
  }
  // Reached only for a value outside the listed cases.
  return "?";
}

bool ReadsUdf(Reader reader) { return reader == Reader::kSevenZipUdf || reader == Reader::kPycdlibUdf; }

int RunPycdlib(const std::string& arguments, std::string* output) {
  // Debian's interpreter: pycdlib is Debian's package, whatever python3 is first on PATH.
  std::string script = std::string(ZIDUVO_SOURCE_DIR) + "/tests/mastering_image/pycdlib_reader.py";
  // arguments is appended unquoted, so callers quote paths themselves, as Extract does.
  return RunCommand("/usr/bin/python3 " + Quote(script) + " " + arguments, output);
}

// pycdlib returns at once and prints its output on failure; the other readers run silently, and
// chmod follows only when extraction succeeded.
bool Extract(Reader reader, const std::string& imagePath, const std::string& folder) {
  std::filesystem::create_directories(folder);
  std::string image = Quote(imagePath);
  std::string out = Quote(folder);
  std::string command;
  switch (reader) {
    case Reader::kSevenZipIso: command = "7z x -y -tiso -o" + out + " " + image; break;
    case Reader::kSevenZipUdf: command = "7z x -y -tudf -o" + out + " " + image; break;
    case Reader::kBsdtar: command = "bsdtar -xf " + image + " -C " + out; break;
    case Reader::kOsirrox: command = "osirrox -indev " + image + " -extract / " + out; break;
    case Reader::kPycdlib:
    case Reader::kPycdlibUdf: {
      std::string output;
      std::string fileSystem = reader == Reader::kPycdlib ? " iso" : " udf";
      bool read = RunPycdlib("extract " + image + " " + out + fileSystem, &output) == 0;
      if (!read) std::fprintf(stderr, "pycdlib: %s\n", output.c_str());
      return read;
    }
  }
  // Readers keep the image's read-only modes; make the copy removable again.
  return RunCommand(command) == 0 && RunCommand("chmod -R u+rwX " + out) == 0;
}

}  // namespace ziduvo::testing
